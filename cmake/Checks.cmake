# Checks of the tree itself, run with the tests (tools/test, CI). They read the sources, not the build, so they
# run in the host's build alone: an arm64 build runs only arm64 code, under its emulator.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # Every include goes down the rooms' order (the table at the top of tools/check-includes).
  add_test(NAME check_includes COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/check-includes")
endif()
