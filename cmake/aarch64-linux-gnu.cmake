# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 libraries installed
# through multiarch (scripts/setup-arm64). Programs built here run through user-mode emulation,
# so the tests and test discovery work from the build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The wrapper reads only the arm64 .pc files, never the build machine's.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Multiarch keeps the arm64 libraries, their CMake packages and the arm64 loader beside the native
# ones under /usr, apart in their architecture subfolders, so nothing needs a separate root.
find_program(KESTREL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTREL_QEMU_AARCH64})
