# The browser build (tools/web-build): the libraries come from the emscripten-built prefix that tools/web-build
# keeps in its cache, under the names the desktop build finds them by, so the rest of the project stays as it is.
set(SKYPOP_WEB_PREFIX "" CACHE PATH "Prefix of the SDL2 family, zlib, freetype and libarchive built with emscripten")
set(SKYPOP_WEB_HEADERS "" CACHE PATH "Folder with the header-only libraries (nlohmann, glm, tweeny)")
if(NOT EXISTS "${SKYPOP_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no emscripten-built SDL2 under SKYPOP_WEB_PREFIX='${SKYPOP_WEB_PREFIX}': use tools/web-build")
endif()
set(web_lib "${SKYPOP_WEB_PREFIX}/lib")
set(SKYPOP_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page goes (tools/web-build: build/web)")

# Exceptions carry the parse errors of untrusted input, as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${SKYPOP_WEB_PREFIX}/include/SDL2" "${SKYPOP_WEB_PREFIX}/include")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${web_lib}/libSDL2_image.a" "${web_lib}/libSDL2_mixer.a"
  "${web_lib}/libSDL2_ttf.a" "${web_lib}/libfreetype.a" "${web_lib}/libSDL2.a")
set(SDL2_RUNTIME_INCLUDE_DIRS "")
add_library(PkgConfig::JPEG INTERFACE IMPORTED)
target_link_libraries(PkgConfig::JPEG INTERFACE "${web_lib}/libjpeg.a" "${web_lib}/libpng16.a")
add_library(PkgConfig::NET INTERFACE IMPORTED)
target_link_libraries(PkgConfig::NET INTERFACE "${web_lib}/libarchive.a" "${web_lib}/libz.a")
foreach(lib nlohmann_json::nlohmann_json glm::glm)
  add_library(${lib} INTERFACE IMPORTED)
  target_include_directories(${lib} INTERFACE "${SKYPOP_WEB_HEADERS}")
endforeach()

# A source file X.web.cpp takes the place of X.cpp in this build; the files below have no place in a browser.
function(skypop_web_sources var)
  set(out ${${var}})
  foreach(f ${${var}})
    if(f MATCHES "\\.web\\.cpp$")
      string(REGEX REPLACE "\\.web\\.cpp$" ".cpp" native "${f}")
      list(REMOVE_ITEM out "${native}")
    endif()
  endforeach()
  list(FILTER out EXCLUDE REGEX "/platform/services/(CurlLibrary|NameLookup)\\.cpp$")
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# The page: the game, its assets and the font packed into skypop.data, IndexedDB behind the data folder.
function(skypop_web_page target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME skypop SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${SKYPOP_WEB_PAGE_DIR}")
  set(web "${CMAKE_SOURCE_DIR}/src/app/web")
  set(font /usr/share/fonts/truetype/andika/Andika-Bold.ttf)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
    -sEXPORTED_FUNCTIONS=_main,_skypop_dump,_skypop_frames,_skypop_back,_skypop_visibility,_skypop_locate,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
    # SDL2's audio asks for this helper of emscripten's by name.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json"
    -lidbfs.js --pre-js "${web}/storage.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/config@/assets/config"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/scenes@/assets/scenes"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/templates@/assets/templates"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@/assets/sprites"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sounds@/assets/sounds"
    "SHELL:--preload-file ${font}@${font}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/storage.js" "${web}/index.html")
  # The page itself is ours, not emscripten's default one.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${web}/index.html" "$<TARGET_FILE_DIR:${target}>/index.html")
endfunction()

# The browser's C++ library keeps coroutines under their draft names, which clang names as deprecated; glm's half
# floats use volatile compound assignment. The web client leaves the desktop client's curl fields unused.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-deprecated-volatile)
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/platform/services/HttpClient.web.cpp" PROPERTIES
  COMPILE_OPTIONS -Wno-unused-private-field)

# The browser's benchmarks (bench/web/run.mjs): 200 balloons drawn frame after frame, and the floor of a page's
# start, a bare SDL2 program's first frame; each is a page of its own.
function(skypop_web_benches)
  set(web "${CMAKE_SOURCE_DIR}/bench/web")
  add_executable(bench_web_balloons "${web}/balloons_frame.cpp")
  target_include_directories(bench_web_balloons PRIVATE "${web}/shim" "${CMAKE_SOURCE_DIR}/bench")
  target_compile_definitions(bench_web_balloons PRIVATE SKYPOP_ASSET_DIR="/assets")
  target_link_libraries(bench_web_balloons PRIVATE skypop_game)
  target_link_options(bench_web_balloons PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sprites@/assets/sprites"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/templates@/assets/templates"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/config@/assets/config"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/sounds@/assets/sounds")
  add_executable(bench_web_bare "${web}/bare_frame.cpp")
  target_link_libraries(bench_web_bare PRIVATE PkgConfig::SDL2)
  target_link_options(bench_web_bare PRIVATE -sEXIT_RUNTIME=0)
  # (BenchScene.h's unused helper names its loop variable as Google Benchmark's loops do)
  target_compile_options(bench_web_balloons PRIVATE -Wno-unused-variable)
  foreach(t bench_web_balloons bench_web_bare)
    set_target_properties(${t} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${SKYPOP_WEB_PAGE_DIR}-bench")
    target_link_options(${t} PRIVATE -sMINIFY_HTML=0)
  endforeach()
endfunction()
