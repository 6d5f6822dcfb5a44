# kv_edition_layer(<layer> [<lower layer> ...])
#
# Builds src/<layer>/*.cpp once per edition as the static library
# <edition>_<layer>. The edition's own folder, src/editions/<edition>, is on
# the include path, so shared code includes "edition.hpp" and the other
# edition headers by name and gets the data of the edition being built.
# The layer "editions" is the edition's own folder.
function(kv_edition_layer layer)
  set(lower ${ARGN})
  foreach(ed IN LISTS KV_EDITIONS)
    if(layer STREQUAL "editions")
      set(dir ${PROJECT_SOURCE_DIR}/src/editions/${ed})
    else()
      set(dir ${PROJECT_SOURCE_DIR}/src/${layer})
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    # Program entry points (*_main.cpp) belong to executables, not layers.
    list(FILTER srcs EXCLUDE REGEX "_main\\.cpp$")
    set(target ${ed}_${layer})
    set(deps kv_platform)
    foreach(l IN LISTS lower)
      list(APPEND deps ${ed}_${l})
    endforeach()
    if(srcs)
      set(scope PUBLIC)
      add_library(${target} STATIC ${srcs})
    else()
      set(scope INTERFACE)
      add_library(${target} INTERFACE)
    endif()
    target_include_directories(${target} ${scope}
      ${PROJECT_SOURCE_DIR}/src
      ${PROJECT_SOURCE_DIR}/src/editions/${ed})
    target_link_libraries(${target} ${scope} ${deps})
  endforeach()
endfunction()
