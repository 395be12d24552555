# One library target a layer, made of every source below the layer's folder, so that adding a
# file never means editing a build file. Headers sit beside their sources; includes are written
# from the repository root ("engine/io/CZipReader.h").
#
# What each layer's folder may use: the layers below it (the audio and 3D engines stand side by
# side, each on the platform). Nothing of the layers uses the folders on top of them all.
# cmake/CheckLayers.cmake holds every layer's objects and links to this table.
set(QUENDRAX_LAYERS base platform audio engine effects framework game program)
set(QUENDRAX_BELOW_base "")
set(QUENDRAX_BELOW_platform base)
set(QUENDRAX_BELOW_audio platform base)
set(QUENDRAX_BELOW_engine platform base)
set(QUENDRAX_BELOW_effects engine platform base)
set(QUENDRAX_BELOW_framework effects engine audio platform base)
set(QUENDRAX_BELOW_game framework effects engine audio platform base)
set(QUENDRAX_BELOW_program game framework effects engine audio platform base)
set(QUENDRAX_ON_TOP tools tests bench fuzz)
# The one use that points up: the engine's allocation hooks, which the framework defines for it.
# Any layer may leave these symbols undefined for the framework.
set(QUENDRAX_HOOKS_framework PravikAlloc PravikFree)

function(quendrax_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# A target of the layer whose folder is `folder`: the layer check holds its objects and links to
# what that folder may use.
function(quendrax_layer_target target folder)
  set_property(GLOBAL APPEND PROPERTY QUENDRAX_LAYER_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY QUENDRAX_LAYER ${folder})
endfunction()

function(quendrax_layer name dir)
  cmake_parse_arguments(L "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  foreach(ex ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${dir}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    quendrax_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
  if(dir IN_LIST QUENDRAX_LAYERS)
    quendrax_layer_target(${name} ${dir})
  endif()
endfunction()

# The targets and files `target` links to directly, and through imported targets (whose links a
# find module or a hand may set to anything) and object libraries of no layer: LINK_LIBRARIES and
# INTERFACE_LINK_LIBRARIES, with generator expressions read for every target they may name.
function(quendrax_links_of target out)
  set(pending ${target})
  set(seen ${target})
  set(found "")
  while(pending)
    list(POP_FRONT pending current)
    set(items "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${current} ${property})
      if(values)
        list(APPEND items ${values})
      endif()
    endforeach()
    foreach(item IN LISTS items)
      if(item MATCHES "^::@")  # the markers of a call made from another folder
        continue()
      endif()
      if(item MATCHES "\\$<")
        string(REGEX MATCHALL "[^$<>:,;]+(::[^$<>:,;]+)*" names "${item}")
      else()
        set(names "${item}")
      endif()
      foreach(name IN LISTS names)
        if(TARGET "${name}")
          get_target_property(aliased "${name}" ALIASED_TARGET)
          if(aliased)
            set(name ${aliased})
          endif()
          get_target_property(imported "${name}" IMPORTED)
          get_target_property(type "${name}" TYPE)
          get_target_property(layer "${name}" QUENDRAX_LAYER)
          # An object library of no layer puts its objects into the target that links it.
          if(imported OR (type STREQUAL "OBJECT_LIBRARY" AND NOT layer))
            if(NOT name IN_LIST seen)
              list(APPEND seen ${name})
              list(APPEND pending ${name})
            endif()
            continue()
          endif()
        endif()
        list(APPEND found "${name}")
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Written once every folder is read (so every target_link_libraries call is in): the layers, the
# objects of each layer target and where their compiler ran, and each link that points up or
# off the layers, for cmake/CheckLayers.cmake to read after the build.
function(quendrax_layer_map)
  get_property(targets GLOBAL PROPERTY QUENDRAX_LAYER_TARGETS)
  set(map "# Written by cmake/Layers.cmake: what cmake/CheckLayers.cmake checks.\n")
  string(APPEND map "set(root \"${CMAKE_SOURCE_DIR}\")\nset(generator \"${CMAKE_GENERATOR}\")\n"
         "set(make_program \"${CMAKE_MAKE_PROGRAM}\")\nset(layers ${QUENDRAX_LAYERS})\n"
         "set(on_top ${QUENDRAX_ON_TOP})\nset(targets ${targets})\n")
  foreach(layer IN LISTS QUENDRAX_LAYERS)
    string(APPEND map "set(below_${layer} ${QUENDRAX_BELOW_${layer}})\n"
           "set(hooks_${layer} ${QUENDRAX_HOOKS_${layer}})\n")
  endforeach()
  string(APPEND map "set(nm \"${CMAKE_NM}\")\n")
  # What the linker is given for each target, as the generator writes it: an executable's own
  # link line; for a library, which hands its links on to whatever links it, the line of a
  # program linking it alone (built by no default target, only written).
  set(probe_source ${CMAKE_BINARY_DIR}/QuendraxLinkProbe.cpp)
  file(CONFIGURE OUTPUT ${probe_source} CONTENT "int main() { return 0; }\n")
  set(files "")
  set(link_faults "")
  set(link_named "")  # target>target pairs named here, not named again from the link lines
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} QUENDRAX_LAYER)
    get_target_property(type ${target} TYPE)
    get_target_property(binary_dir ${target} BINARY_DIR)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      set(linker ${target})
    else()
      set(linker quendrax-links-${target})
      add_executable(${linker} EXCLUDE_FROM_ALL ${probe_source})
      target_link_libraries(${linker} PRIVATE ${target})
      set_target_properties(${linker} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-links
                                                 OUTPUT_NAME ${target})
    endif()
    get_target_property(linker_dir ${linker} BINARY_DIR)
    string(APPEND map "set(linker_${target} \"${linker_dir}/CMakeFiles/${linker}.dir\")\n")
    string(APPEND files "set(link_output_${target} \"$<TARGET_FILE:${linker}>\")\n")
    if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      string(APPEND files "set(file_${target} \"$<TARGET_FILE:${target}>\")\n")
    endif()
    # Ninja runs every compile in the build's top folder, Make in the target's own.
    if(CMAKE_GENERATOR MATCHES "Ninja")
      set(workdir ${CMAKE_BINARY_DIR})
    else()
      set(workdir ${binary_dir})
    endif()
    string(APPEND map "set(folder_${target} ${folder})\nset(type_${target} ${type})\n"
           "set(objects_${target} \"${binary_dir}/CMakeFiles/${target}.dir\")\n"
           "set(workdir_${target} \"${workdir}\")\n")
    set(allowed ${folder} ${QUENDRAX_BELOW_${folder}})
    string(REPLACE ";" ", " may "${allowed}")
    quendrax_links_of(${target} linked)
    foreach(name IN LISTS linked)
      if(TARGET "${name}")
        get_target_property(other "${name}" QUENDRAX_LAYER)
        if(NOT other)
          string(APPEND link_faults "\n  ${target} (${folder}/) links to ${name}, a target of no layer: "
                 "${folder}/ may use ${may} only")
          list(APPEND link_named "${target}>${name}")
        elseif(NOT other IN_LIST allowed)
          string(APPEND link_faults "\n  ${target} (${folder}/) links to ${name} (${other}/): "
                 "${folder}/ may use ${may} only")
          list(APPEND link_named "${target}>${name}")
        endif()
      elseif(name MATCHES "::")
        string(APPEND link_faults "\n  ${target} (${folder}/) links to ${name}, a target the top folder cannot "
               "see (an imported target of another folder): import it GLOBAL so that its links are checked")
      elseif(IS_ABSOLUTE "${name}")
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${name}" NORMALIZE in_tree)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${name}" NORMALIZE in_build)
        if(in_tree OR in_build)
          string(APPEND link_faults "\n  ${target} (${folder}/) links to the file ${name}: "
                 "${folder}/ may link the targets of ${may} only")
        endif()
      endif()
    endforeach()
  endforeach()
  string(REPLACE "\"" "\\\"" link_faults "${link_faults}")
  string(APPEND map "set(link_faults \"${link_faults}\")\n")
  string(APPEND map "set(link_named \"${link_named}\")\n")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/QuendraxLayers.cmake CONTENT "${map}" @ONLY)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/QuendraxLayerFiles.cmake CONTENT "${files}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quendrax_layer_map)
