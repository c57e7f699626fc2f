# Cross-compiles for 64-bit ARM (the processor of nearly every phone and tablet) with Debian's
# g++-aarch64-linux-gnu, against the :arm64 libraries that multiarch puts beside the host's own
# (tools/install-deps arm64). Every test and every program a test starts runs under qemu-aarch64-static:
# the kernel here cannot run an arm64 program by itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 .pc files only: the host's would hand out the x86-64 libraries.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")

find_program(SKYPOP_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${SKYPOP_QEMU_AARCH64}")

# Libraries and headers from the arm64 folders, programs (code generators, the emulator) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
