# The browser build, compiled by emscripten (web/build.sh drives it): the program over platform/web/,
# with the shipped data files of a native build preloaded into the page's file system.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
if(NOT KORVANE_WEB_DATA)
  message(FATAL_ERROR "KORVANE_WEB_DATA must name the data folder of a native build (config.fil, text.fnt, menus)")
endif()

file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp platform/headless/*.cpp platform/web/*.cpp)
# libpng is not at hand: screenshots come from platform/web/screenshot.cpp.
list(FILTER WEB_PLATFORM_SOURCES EXCLUDE REGEX "/platform/png\\.cpp$")
file(GLOB_RECURSE WEB_PROGRAM_SOURCES CONFIGURE_DEPENDS
  core/*.cpp input/*.cpp edit/*.cpp ui/*.cpp draw/*.cpp text/*.cpp dimension/*.cpp blocks/*.cpp formats/*.cpp files/*.cpp
  tools/*.cpp app/*.cpp)
# cairo is not at hand either: PDF and SVG pages come from formats/plotpdf_web.cpp.
# The convert and info tools belong to the native program's command line only.
list(FILTER WEB_PROGRAM_SOURCES EXCLUDE REGEX "/app/main\\.cpp$|/app/convert\\.cpp$|/app/info\\.cpp$|/app/batch\\.cpp$|/tools/fonttool/|/formats/plotpdf_cairo\\.cpp$")

add_executable(korvane ${WEB_PLATFORM_SOURCES} ${WEB_PROGRAM_SOURCES})
target_include_directories(korvane PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(korvane PRIVATE -Wall -Wextra)
target_compile_definitions(korvane PRIVATE KORVANE_INSTALL_DATADIR="/data"
                                           KORVANE_WEB=1)
set(KORVANE_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/platform/web/library.js)
target_link_options(korvane PRIVATE
  -sASYNCIFY                 # the program's polling loops yield to the browser in the platform's idle sleep
  -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_IMPORTS=[korvaneWebSleep]
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=1           # the page learns how the program ended (QU, a replay's end)
  -sINVOKE_RUN=0             # the page starts it once the lasting storage is mounted and read
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,addRunDependency,removeRunDependency]
  -lidbfs.js
  --js-library ${KORVANE_WEB_LIBRARY}
  --preload-file ${KORVANE_WEB_DATA}@/data)
set_target_properties(korvane PROPERTIES SUFFIX ".js" LINK_DEPENDS ${KORVANE_WEB_LIBRARY})
