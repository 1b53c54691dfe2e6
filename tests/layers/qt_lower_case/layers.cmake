kelvari_layer(CORE low)
