# skypop_program_command(VAR TARGET): in VAR, the path a test runs to start TARGET (the game, the sample ad
# service). That is the program itself, or in a cross build a script that starts it under the emulator: a
# test that starts the real binary goes through the shell or execv, where ctest's emulator does not reach.
function(skypop_program_command var target)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(script "${CMAKE_BINARY_DIR}/emulated/${target}")
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
    file(GENERATE OUTPUT "${script}"
         CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${target}>' \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(${var} "${script}" PARENT_SCOPE)
  else()
    set(${var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
  endif()
endfunction()
