# The application's libraries: the core, one per feature, and the shell. Each is a static library
# with its own QML module (no plugin: the entry point registers every module's types).
#
# vq_add_module(<name> URI <Velmotin.X> [INCLUDE_ROOT]
#               [SOURCES …] [QML_FILES …] [SINGLETONS …] [RESOURCES …] [DEPENDS <modules…>] [LIBS <targets…>]
#               [PRECOMPILE <headers…>])
#   Target vq_<name>. Paths are relative to the calling folder.
#   INCLUDE_ROOT: the calling folder is the include root ("utils/result.h" for the core, "app_root.h"
#     for the shell). Otherwise the module is included as "<name>/…" ("auth/data/auth_repository.h"),
#     through a folder that holds this module alone: a module that does not link it cannot include it.
#   DEPENDS: lower modules, each already declared. Modules are declared bottom-up, so the graph can
#     have no cycle and no module can depend on one above it.
#   A header <name>_qml.h is generated with the qrc URL of every QML file (vq::<name>_qml::<Type>).
include_guard(GLOBAL)

set_property(GLOBAL PROPERTY VQ_MODULES "")
set(VQ_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The Qt and standard headers nearly every source of the application reads, compiled once per
# module.
set(VQ_MODULE_PRECOMPILED_HEADERS
  <QObject> <QString> <QVariant> <QList> <QHash> <QPointer> <QUrl>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QtQml/qqmlregistration.h>
  <QCoro/QCoroTask>
  <functional> <memory> <optional> <vector>)

# Compiled with the fewest macros (Qt Core, the QML engine, QCoro): a module defines more (the Qt
# libraries it links), which is harmless while these headers never test them; one that changed what
# the headers say would fail the build through -Winvalid-pch, never compile silently without.
add_library(vq_module_precompiled OBJECT "${CMAKE_CURRENT_LIST_DIR}/module_precompiled.cpp")
target_link_libraries(vq_module_precompiled PRIVATE Qt6::Core Qt6::Qml QCoro6::Core)
set_target_properties(vq_module_precompiled PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_precompile_headers(vq_module_precompiled PRIVATE ${VQ_MODULE_PRECOMPILED_HEADERS})

# The QML cache compiler writes one C++ file per QML file. Each is small, but each reads the QML
# engine's headers, and that reading was most of its compile time: compiled eight to a file they read
# them once per eight (the core's and landing's 36 files: 146 s on two cores one by one, 35 s so).
# Every file's code sits in a namespace of its own, so they combine without clashes. The module's
# own sources stay one compilation each (sources without a group are compiled alone).
set(VQ_QML_CACHE_GROUP_SIZE 8)
# The module's own sources likewise read the same Qt, QCoro and module headers and instantiate the
# same templates one by one; compiled VQ_SOURCE_GROUP_SIZE to a file (neighbours in the list, so
# mostly one folder), they do that once per group. This asks of every source that its file-local
# names (anonymous namespaces, statics) not clash with those of another source of its module.
set(VQ_SOURCE_GROUP_SIZE 6 CACHE STRING "Hand-written sources of a module compiled together (1: each alone)")
function(vq_group_module_sources target)
  get_target_property(sources ${target} SOURCES)
  set(qml_count 0)
  set(source_count 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "/\\.rcc/qmlcache/${target}_.*_(qml|js|mjs)\\.cpp$")
      math(EXPR group "${qml_count} / ${VQ_QML_CACHE_GROUP_SIZE}")
      set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "qmlcache_${group}")
      math(EXPR qml_count "${qml_count} + 1")
    elseif(VQ_SOURCE_GROUP_SIZE GREATER 1 AND source MATCHES "\\.cpp$" AND NOT IS_ABSOLUTE "${source}")
      math(EXPR group "${source_count} / ${VQ_SOURCE_GROUP_SIZE}")
      set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "sources_${group}")
      math(EXPR source_count "${source_count} + 1")
    endif()
  endforeach()
  if(qml_count GREATER 0 OR source_count GREATER 0)
    vq_unity_build(${target} GROUP)
  endif()
endfunction()

function(vq_add_module name)
  cmake_parse_arguments(ARG "INCLUDE_ROOT" "URI" "SOURCES;QML_FILES;SINGLETONS;RESOURCES;DEPENDS;LIBS;PRECOMPILE" ${ARGN})
  set(target vq_${name})
  get_property(declared GLOBAL PROPERTY VQ_MODULES)
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT dep IN_LIST declared)
      message(FATAL_ERROR "Module '${name}' depends on '${dep}', which is not declared before it: "
        "modules depend only on modules below them (declared earlier), never in a cycle.")
    endif()
  endforeach()

  qt_add_library(${target} STATIC ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)

  if(ARG_INCLUDE_ROOT)
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  else()
    set(root "${CMAKE_BINARY_DIR}/module_includes/${name}")
    file(MAKE_DIRECTORY "${root}")
    if(NOT EXISTS "${root}/${name}")
      file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${name}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
  # The generated QML type registrations include each QML-exposed header by its bare file name.
  set(header_dirs "")
  foreach(source IN LISTS ARG_SOURCES)
    if(source MATCHES "\\.h$")
      get_filename_component(dir "${CMAKE_CURRENT_SOURCE_DIR}/${source}" DIRECTORY)
      list(APPEND header_dirs "${dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PRIVATE ${header_dirs})

  set(deps "")
  foreach(dep IN LISTS ARG_DEPENDS)
    list(APPEND deps vq_${dep})
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps} ${ARG_LIBS})

  foreach(file IN LISTS ARG_SINGLETONS)
    set_source_files_properties(${file} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endforeach()
  set(qml_args "")
  if(ARG_QML_FILES OR ARG_SINGLETONS)
    list(APPEND qml_args QML_FILES ${ARG_QML_FILES} ${ARG_SINGLETONS})
  endif()
  if(ARG_RESOURCES)
    list(APPEND qml_args RESOURCES ${ARG_RESOURCES})
  endif()
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  # A Debug build has no QML cache: the engine compiles each file when it first loads it, in a few
  # milliseconds. Generating the cache and compiling its C++ took about a sixteenth of a cold build's
  # compile time, for a start-up gain that only the optimised build is for (it keeps the cache, with
  # the bindings and functions compiled ahead of time).
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(APPEND qml_args NO_CACHEGEN)
  endif()
  qt_add_qml_module(${target} URI ${ARG_URI} VERSION 1.0 NO_PLUGIN RESOURCE_PREFIX /
    OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/qml/${uri_path}" ${qml_args})
  vq_group_module_sources(${target})

  # Where each QML file of the module lies in the resources, for the C++ that shows it.
  set(lines "")
  foreach(file IN LISTS ARG_QML_FILES ARG_SINGLETONS)
    get_filename_component(type "${file}" NAME_WE)
    string(APPEND lines "inline constexpr char ${type}[] = \"qrc:/${uri_path}/${file}\";\n")
  endforeach()
  set(VQ_MODULE_NAME "${name}")
  set(VQ_MODULE_URLS "${lines}")
  configure_file("${VQ_CMAKE_DIR}/module_qml.h.in" "${CMAKE_BINARY_DIR}/module_qml/${name}_qml.h" @ONLY)
  target_include_directories(${target} PUBLIC "${CMAKE_BINARY_DIR}/module_qml")

  # The shared headers are compiled once for every module (vq_module_precompiled); a module that
  # asks for more compiles its own.
  if(ARG_PRECOMPILE)
    target_precompile_headers(${target} PRIVATE ${VQ_MODULE_PRECOMPILED_HEADERS} ${ARG_PRECOMPILE})
  else()
    target_precompile_headers(${target} REUSE_FROM vq_module_precompiled)
  endif()

  # Two QML files of one name in one module would collide in its qmldir.
  set(types "")
  foreach(file IN LISTS ARG_QML_FILES ARG_SINGLETONS)
    get_filename_component(type "${file}" NAME_WE)
    if(type IN_LIST types)
      message(FATAL_ERROR "Module '${name}' has two QML files named ${type}.qml: QML types of one module need distinct names.")
    endif()
    list(APPEND types ${type})
  endforeach()

  # What this module may use: itself, its dependencies and theirs.
  set(reach "")
  foreach(dep IN LISTS ARG_DEPENDS)
    get_property(dep_reach GLOBAL PROPERTY VQ_MODULE_REACH_${dep})
    list(APPEND reach ${dep} ${dep_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY VQ_MODULE_REACH_${name} "${reach}")
  list(JOIN reach "," reach_text)
  set_property(GLOBAL APPEND PROPERTY VQ_MODULE_MANIFEST "${name}|${CMAKE_CURRENT_SOURCE_DIR}|${ARG_URI}|${reach_text}")

  string(REPLACE "." "_" uri_symbol "${ARG_URI}")
  set_property(GLOBAL APPEND PROPERTY VQ_MODULES ${name})
  set_property(GLOBAL APPEND PROPERTY VQ_MODULE_URI_SYMBOLS ${uri_symbol})
endfunction()

# After the last module: writes the manifest of every module and checks, with each build, that no
# module uses one above it (cmake/check_layering.cmake).
function(vq_check_module_layering)
  get_property(manifest GLOBAL PROPERTY VQ_MODULE_MANIFEST)
  list(JOIN manifest "\n" text)
  set(file "${CMAKE_BINARY_DIR}/module_layering.txt")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}\n")
  set(sources "")
  foreach(entry IN LISTS manifest)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 1 dir)
    file(GLOB_RECURSE module_sources CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp" "${dir}/*.qml" "${dir}/*.js")
    list(APPEND sources ${module_sources})
  endforeach()
  set(stamp "${CMAKE_BINARY_DIR}/module_layering.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${file} -DSTAMP=${stamp} -P "${VQ_CMAKE_DIR}/check_layering.cmake"
    DEPENDS ${sources} "${file}" "${VQ_CMAKE_DIR}/check_layering.cmake"
    COMMENT "Checking that modules use only the modules below them")
  add_custom_target(vq_module_layering ALL DEPENDS "${stamp}")
endfunction()
