# Checks every #include of the program's sources against the layers of
# KelvariLayers.cmake, so that no folder comes to include one above it:
#
#   cmake -DROOT=<source tree> -DLAYERS=<layers file> -P CheckLayers.cmake
#
# It fails (naming each file and include) when
#   - a folder includes a folder it does not name (an upward include, or one
#     its library would not link),
#   - a CORE file includes a Qt header (<QString>, or the lower-case
#     <qstring.h> form),
#   - a project header is included in angle brackets (<store/case_store.h>):
#     the check reads only quoted includes as the program's own, so such an
#     include would pass every layer unseen,
#   - a layer names a folder that none of its files includes (the list would
#     then claim an edge the code does not have),
#   - a layer names a folder below it in the list (or not in it at all), or a
#     CORE layer names a UI one,
#   - a source file lies in a folder that is no layer.
# The programs are checked too: cli/ may include every CORE folder, the
# desktop program's entry (app/main.cpp) every folder.

set(errors "")
set(layers "")

function(kelvari_layer kind folder)
  string(REPLACE "/" "_" key "${folder}")
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::")
      continue()
    endif()
    string(REPLACE "/" "_" dep_key "${dep}")
    get_property(dep_kind GLOBAL PROPERTY kelvari_kind_${dep_key})
    if(NOT dep_kind)
      set_property(GLOBAL APPEND PROPERTY kelvari_errors
                   "layer ${folder} names ${dep}, which is not a layer before it")
    elseif(kind STREQUAL "CORE" AND NOT dep_kind STREQUAL "CORE")
      set_property(GLOBAL APPEND PROPERTY kelvari_errors
                   "core layer ${folder} names the window layer ${dep}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY kelvari_kind_${key} ${kind})
  set_property(GLOBAL PROPERTY kelvari_deps_${key} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY kelvari_layers ${folder})
endfunction()

include(${LAYERS})
get_property(errors GLOBAL PROPERTY kelvari_errors)
get_property(layers GLOBAL PROPERTY kelvari_layers)

# The programs over the layers.
set(core_layers "")
foreach(folder IN LISTS layers)
  string(REPLACE "/" "_" key "${folder}")
  get_property(kind GLOBAL PROPERTY kelvari_kind_${key})
  if(kind STREQUAL "CORE")
    list(APPEND core_layers ${folder})
  endif()
endforeach()
set_property(GLOBAL PROPERTY kelvari_kind_cli CORE)
set_property(GLOBAL PROPERTY kelvari_deps_cli ${core_layers})
set(checked ${layers} cli)

# The first path components that are the program's own folders.
set(project_tops "")
foreach(folder IN LISTS checked)
  string(REGEX MATCH "^[^/]+" top "${folder}")
  list(APPEND project_tops "${top}")
endforeach()
list(REMOVE_DUPLICATES project_tops)

# Folders that hold no program code.
set(not_program bench cmake data docs fuzz scripts tests tools .git .ci)

foreach(folder IN LISTS checked)
  string(REPLACE "/" "_" key "${folder}")
  get_property(kind GLOBAL PROPERTY kelvari_kind_${key})
  get_property(deps GLOBAL PROPERTY kelvari_deps_${key})
  file(GLOB sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.inc)
  set(used "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH rel ${ROOT} ${source})
    if(rel STREQUAL "app/main.cpp")
      continue()
    endif()
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      if(line MATCHES "\"([^\"]+)\"")
        set(target "${CMAKE_MATCH_1}")
        get_filename_component(target_dir "${target}" DIRECTORY)
        if(target_dir STREQUAL "" OR target_dir STREQUAL folder)
          continue()
        endif()
        list(APPEND used "${target_dir}")
        list(FIND deps "${target_dir}" at)
        if(at EQUAL -1)
          list(APPEND errors "${rel} includes \"${target}\": ${folder} does not name ${target_dir}")
        endif()
      elseif(line MATCHES "<([a-z_]+)/[^>]*>")
        list(FIND project_tops "${CMAKE_MATCH_1}" own)
        if(NOT own EQUAL -1)
          string(REGEX MATCH "<[^>]+>" written "${line}")
          list(APPEND errors
               "${rel} includes ${written}: the program's own headers are included in quotes")
        endif()
      elseif(kind STREQUAL "CORE" AND line MATCHES "<(Q[A-Za-z]*)")
        list(APPEND errors "${rel} includes <${CMAKE_MATCH_1}>: core code has no Qt")
      elseif(kind STREQUAL "CORE" AND line MATCHES "<(q[a-z0-9_]*\\.h)>")
        list(APPEND errors "${rel} includes <${CMAKE_MATCH_1}>: core code has no Qt")
      endif()
    endforeach()
  endforeach()
  # The programs take every folder below them; a layer names only what it uses.
  if(NOT folder STREQUAL "cli")
    foreach(dep IN LISTS deps)
      if(dep MATCHES "::")
        continue()
      endif()
      list(FIND used "${dep}" at)
      if(at EQUAL -1)
        list(APPEND errors "layer ${folder} names ${dep}, which none of its files includes")
      endif()
    endforeach()
  endif()
endforeach()

# Every folder with sources must be a layer or a program.
file(GLOB_RECURSE all_sources RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
set(strays "")
foreach(rel IN LISTS all_sources)
  string(REGEX MATCH "^[^/]+" top "${rel}")
  get_filename_component(dir "${rel}" DIRECTORY)
  list(FIND not_program "${top}" skip)
  if(NOT skip EQUAL -1 OR top MATCHES "^build")
    continue()
  endif()
  list(FIND checked "${dir}" known)
  if(known EQUAL -1 AND NOT rel STREQUAL "app/main.cpp")
    list(APPEND strays "${dir}")
  endif()
endforeach()
list(REMOVE_DUPLICATES strays)
foreach(dir IN LISTS strays)
  list(APPEND errors "${dir}/ holds sources but is no layer in the layers file")
endforeach()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()
list(LENGTH layers count)
message(STATUS "layers: the includes of ${count} folders follow the layer order")
