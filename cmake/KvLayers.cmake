# kv_edition_layer(<layer> [<lower layer> ...])
#
# Builds src/<layer>/*.cpp once per edition as the static library
# <edition>_<layer>. The edition's own folder, src/editions/<edition>, is on
# the include path, so shared code includes "edition.hpp" and the other
# edition headers by name and gets the data of the edition being built.
# The layer "editions" is the edition's own folder.
#
# The layers are recorded, lowest first, in the global property KV_LAYERS,
# and each layer's lower layers in KV_LAYER_<layer>, for the tests, which are
# built per layer. scripts/check-layers reads the same calls in CMakeLists.txt
# and holds every include of src/ and tests/ against them.
function(kv_edition_layer layer)
  set(lower ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KV_LAYERS ${layer})
  set_property(GLOBAL PROPERTY KV_LAYER_${layer} ${lower})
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
