# Every dependency is a Debian package (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS serialization wserialization)
find_package(SDL2 REQUIRED)
# The window's placement where SDL leaves it to a window manager (platform/Window.cpp).
find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(PHYSFS REQUIRED IMPORTED_TARGET physfs)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
add_library(utfcpp INTERFACE)
target_include_directories(utfcpp INTERFACE ${UTFCPP_INCLUDE_DIR})
# The sample fonts' source and their checks: FreeType (libfreetype-dev) and the DejaVu
# fonts with their copyright notice (fonts-dejavu-core).
find_package(Freetype REQUIRED)
find_file(MV_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
find_file(MV_DEJAVU_SANS_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
find_file(MV_DEJAVU_COPYRIGHT copyright PATHS /usr/share/doc/fonts-dejavu-core REQUIRED NO_DEFAULT_PATH)
