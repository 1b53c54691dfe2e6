kelvari_layer(CORE low)
kelvari_layer(CORE high low)
