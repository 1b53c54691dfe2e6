# The folders of the program in layer order, lowest first. Each line is one
# folder and one library: CORE folders are pure C++ (no Qt, code page 936
# literals), UI folders are windows. A folder names the folders its code
# includes; it may name only folders above it in this list, and a CORE folder
# only CORE folders, so the folder graph cannot have a circle. Entries with
# "::" are outside libraries.
#
# The build makes one library per line from it (CMakeLists.txt), and the test
# layers.includes (cmake/CheckLayers.cmake) checks every #include of the
# sources against it: an include of a folder that is not named here fails.
#
# A folder's top-level files are its core and its ui/ subfolder its windows; a
# folder that holds only windows is flat (no ui/) and is a UI folder itself.

kelvari_layer(CORE base Threads::Threads)
kelvari_layer(CORE almanac base)
kelvari_layer(CORE store base)
kelvari_layer(CORE sixline base almanac)
kelvari_layer(CORE qimen base almanac)
kelvari_layer(CORE refdata base qimen)
kelvari_layer(CORE userdata base almanac refdata sixline)
kelvari_layer(CORE viewer base)
kelvari_layer(CORE cases base almanac store sixline qimen)
kelvari_layer(CORE backup base store ZLIB::ZLIB)
kelvari_layer(CORE app base)

kelvari_layer(UI base/ui base Qt6::Widgets)
kelvari_layer(UI pictures Qt6::Widgets)
kelvari_layer(UI print base base/ui Qt6::PrintSupport)
kelvari_layer(UI widgets base qimen userdata base/ui)
kelvari_layer(UI almanac/ui almanac base/ui pictures)
kelvari_layer(UI store/ui store base/ui)
kelvari_layer(UI viewer/ui base viewer base/ui)
kelvari_layer(UI refdata/ui base refdata base/ui)
kelvari_layer(UI userdata/ui base refdata userdata base/ui widgets pictures refdata/ui)
kelvari_layer(UI qimen/ui almanac qimen refdata base/ui widgets pictures almanac/ui print)
kelvari_layer(UI sixline/ui sixline base/ui pictures refdata/ui widgets print)
kelvari_layer(UI editor base almanac store sixline qimen refdata userdata cases base/ui widgets pictures
              almanac/ui store/ui refdata/ui qimen/ui sixline/ui)
kelvari_layer(UI mainwin base store backup sixline refdata userdata cases base/ui widgets pictures
              almanac/ui store/ui viewer/ui refdata/ui userdata/ui qimen/ui sixline/ui print editor Qt6::Charts)
kelvari_layer(UI app/ui base userdata app base/ui almanac/ui refdata/ui userdata/ui sixline/ui print mainwin
              Qt6::Network)
