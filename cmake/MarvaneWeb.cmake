# The web build's libraries: everything comes from the sysroot that tools/web/build-sysroot.sh
# builds from Debian's source packages (emscripten's ports would download), under the names the
# desktop's find_package and pkg-config give, so the layers link the same way on both platforms.
set(MARVANE_WEB_SYSROOT "$ENV{HOME}/.cache/marvane/web-sysroot" CACHE PATH
    "The libraries built for WebAssembly (tools/web/build-sysroot.sh); reused between builds and checkouts")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/web/build-sysroot.sh ${MARVANE_WEB_SYSROOT}
                RESULT_VARIABLE sysroot_result)
if(NOT sysroot_result EQUAL 0)
  message(FATAL_ERROR "the web sysroot could not be built in ${MARVANE_WEB_SYSROOT}")
endif()
set(root ${MARVANE_WEB_SYSROOT})
list(PREPEND CMAKE_FIND_ROOT_PATH ${root})

function(marvane_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs ${root}/lib/lib${lib}.a)
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs} ${ARG_OPTIONS})
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
endfunction()

marvane_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${root}/include ${root}/include/SDL2)
marvane_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${root}/include)
marvane_web_library(nlohmann_json::nlohmann_json INCLUDES ${root}/include)
marvane_web_library(glm::glm INCLUDES ${root}/include)
marvane_web_library(PkgConfig::IMGUI LIBS imgui INCLUDES ${root}/include)
marvane_web_library(PkgConfig::STB LIBS stb INCLUDES ${root}/include)
marvane_web_library(Threads::Threads)
# WebGL2 is the browser's: no loader library (cmake/web/include/epoxy/gl.h answers for it).
marvane_web_library(PkgConfig::EPOXY OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(BULLET_INCLUDE_DIRS ${root}/include/bullet)
set(BULLET_LIBRARIES ${root}/lib/libBulletDynamics.a ${root}/lib/libBulletCollision.a ${root}/lib/libLinearMath.a)

# What this emscripten's libc++ lacks: <coroutine> in std, floating-point from_chars. The
# window's GL comes from WebGL2 directly (no loader): cmake/web/include.
# clang 14 finds the coroutine traits in std::experimental (cmake/web/include/coroutine) and says so.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
