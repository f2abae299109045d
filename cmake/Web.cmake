# The web build: emscripten, with the libraries scripts/web-deps built from Debian's sources
# (emscripten's own ports download, so they cannot be used). scripts/web-build configures it.

# Where the page's file system keeps the content and, on IndexedDB, the progress.
set(STICKFIGHT_WEB_ASSET_DIR /assets)
set(STICKFIGHT_WEB_DATA_DIR /data)

# Without -fexceptions at both steps no catch block catches. libc++ 13 keeps coroutines in
# std::experimental (engine/core/Coroutine.h), which clang then calls deprecated.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sFETCH=1)
# emscripten's optimiser, run at link time, finds acorn and terser among Debian's node modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# The libraries are built static only; give them the names the desktop packages use.
foreach(pair SDL2::SDL2=SDL2::SDL2-static SDL2_ttf::SDL2_ttf=SDL2_ttf::SDL2_ttf-static
             SDL2_mixer::SDL2_mixer=SDL2_mixer::SDL2_mixer-static SDL2_image::SDL2_image=SDL2_image::SDL2_image-static)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name} AND TARGET ${static})
    set_target_properties(${static} PROPERTIES IMPORTED_GLOBAL TRUE)
    add_library(${name} ALIAS ${static})
  endif()
endforeach()

# stickfight_web_page(TARGET): the folder to host, site/: the page of our own (index.html, the app
# manifest and icons, the service worker that keeps every file for offline starts), and TARGET.js,
# .wasm and .data (the content).
function(stickfight_web_page target)
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
  set(pre_js ${CMAKE_BINARY_DIR}/data.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/data.js ${pre_js} @ONLY)
  set(page_files index.html manifest.webmanifest icon-192.png icon-512.png)
  set(page_outputs "")
  foreach(file IN LISTS page_files)
    configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${site}/${file} COPYONLY)
    list(APPEND page_outputs ${site}/${file})
  endforeach()
  # After every link: the worker's version is a hash of what it keeps.
  string(JOIN "," kept ${page_files} ${target}.js ${target}.wasm ${target}.data)
  add_custom_command(OUTPUT ${site}/service-worker.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js
            "-DFILES=${kept}" -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    DEPENDS ${target} ${page_outputs} ${CMAKE_SOURCE_DIR}/web/service-worker.js
            ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
    COMMENT "Writing the page's service worker"
    VERBATIM)
  add_custom_target(${target}_service_worker ALL DEPENDS ${site}/service-worker.js)
  # SDL's audio reaches these through dynCall and resumes its context on the first tap.
  set(library_funcs ${CMAKE_BINARY_DIR}/library-funcs.json)
  file(WRITE ${library_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  target_link_options(${target} PRIVATE
    -lidbfs.js
    --pre-js ${pre_js}
    --preload-file ${CMAKE_SOURCE_DIR}/assets@${STICKFIGHT_WEB_ASSET_DIR}
    # The whole faces, for texts in other scripts, would more than double the download; the page
    # draws those characters as boxes (Font::forText).
    --exclude-file ${CMAKE_SOURCE_DIR}/assets/Fonts/Wide
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    -sINITIAL_MEMORY=64MB)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre_js} ${assets})
endfunction()
