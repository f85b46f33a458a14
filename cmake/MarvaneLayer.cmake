# Shared compile settings for our own code: warnings as errors, optional sanitizers.
add_library(marvane_settings INTERFACE)
target_compile_options(marvane_settings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
target_include_directories(marvane_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(marvane_settings INTERFACE
  MARVANE_VERSION="${PROJECT_VERSION}"
  MARVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(MARVANE_SANITIZE)
  target_compile_options(marvane_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(marvane_settings INTERFACE -fsanitize=address,undefined)
endif()

# The platform the program is built for: "desktop" (Linux) or "web" (emscripten). A layer's
# `desktop/` and `web/` folders hold its two implementations of the same small interfaces
# (host/*.h); only the chosen platform's folder is built.
if(EMSCRIPTEN)
  set(MARVANE_PLATFORM web)
  set(MARVANE_OTHER_PLATFORM desktop)
else()
  set(MARVANE_PLATFORM desktop)
  set(MARVANE_OTHER_PLATFORM web)
endif()

# marvane_platform_sources(VAR GLOB...): the files matching the globs, less the other platform's folders.
function(marvane_platform_sources var)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
  list(FILTER found EXCLUDE REGEX "/${MARVANE_OTHER_PLATFORM}/")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# marvane_layer(NAME DEPS dep... [SYSTEM_INCLUDES dir...] [DEFINES def...] [EXCLUDE file...]):
# one static library per layer folder, from every .cpp below it but the EXCLUDE ones and the other
# platform's folder, alias marvane::NAME.
function(marvane_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_INCLUDES;DEFINES;EXCLUDE" ${ARGN})
  marvane_platform_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(marvane_${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A layer with no sources yet still exists so higher layers can link it.
    add_library(marvane_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(marvane_${name} ${scope} marvane_settings ${ARG_DEPS})
  if(ARG_SYSTEM_INCLUDES)
    target_include_directories(marvane_${name} SYSTEM ${scope} ${ARG_SYSTEM_INCLUDES})
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(marvane_${name} ${scope} ${ARG_DEFINES})
  endif()
  add_library(marvane::${name} ALIAS marvane_${name})
endfunction()
