# The library is built in layers, one object library a folder of src/. A
# layer sees only the layers it is declared to stand on: its include root
# (layers/<name> in the build tree) holds links to those folders alone, so
# an upward include does not compile, and its test program links only the
# objects of those layers, so an upward call does not link.
#
#   cat_layer(NAME [DEPENDS layer...] [LIBS library...] [DEFINITIONS def...])
#
# LIBS are the outside libraries the layer's own code calls; a layer's
# closure (itself and everything below it) is recorded in the global
# properties CAT_LAYER_CLOSURE_<name> and CAT_LAYER_LIBS_<name>, the
# layers in declaring order (lowest first) in CAT_LAYERS.

function(cat_layer name)
  cmake_parse_arguments(L "" "" "DEPENDS;LIBS;DEFINITIONS" ${ARGN})
  set(closure ${name})
  set(libs ${L_LIBS})
  foreach(dep IN LISTS L_DEPENDS)
    get_property(dep_closure GLOBAL PROPERTY CAT_LAYER_CLOSURE_${dep})
    get_property(dep_libs GLOBAL PROPERTY CAT_LAYER_LIBS_${dep})
    if(NOT dep_closure)
      message(FATAL_ERROR "layer ${name} stands on ${dep}, which is not declared before it")
    endif()
    list(APPEND closure ${dep_closure})
    list(APPEND libs ${dep_libs})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  list(REMOVE_DUPLICATES libs)
  set_property(GLOBAL PROPERTY CAT_LAYER_CLOSURE_${name} ${closure})
  set_property(GLOBAL PROPERTY CAT_LAYER_LIBS_${name} ${libs})

  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(layer IN LISTS closure)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endforeach()
  set_property(GLOBAL PROPERTY CAT_LAYER_ROOT_${name} ${root})

  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  add_library(cat_${name} OBJECT ${sources})
  target_include_directories(cat_${name} PRIVATE ${root} ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(cat_${name} PRIVATE ${L_DEFINITIONS})
  # Usage requirements (include folders) of the outside libraries.
  target_link_libraries(cat_${name} PRIVATE ${L_LIBS})

  set_property(GLOBAL APPEND PROPERTY CAT_LAYERS ${name})
endfunction()

# The object files of a layer and of every layer below it.
function(cat_layer_objects name out)
  get_property(closure GLOBAL PROPERTY CAT_LAYER_CLOSURE_${name})
  set(objects "")
  foreach(layer IN LISTS closure)
    list(APPEND objects $<TARGET_OBJECTS:cat_${layer}>)
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()
