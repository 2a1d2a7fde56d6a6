# The four protocol templates, made at build time from the fixed parts in
# parts/ and the layout composed by maketemplate.cpp. The same bytes come out
# at every build. Included by documents/CMakeLists.txt, which carries the made
# files as Qt resources.
set(ARMSCORE_TEMPLATE_SOURCE ${CMAKE_CURRENT_LIST_DIR})
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

add_executable(armscore-maketemplate ${ARMSCORE_TEMPLATE_SOURCE}/maketemplate.cpp)
target_link_libraries(armscore-maketemplate PRIVATE PkgConfig::LIBZIP)

set(parts ${ARMSCORE_TEMPLATE_SOURCE}/parts)
set(part_files)
foreach(part "[Content_Types].xml" _rels/.rels docProps/app.xml docProps/core.xml
             word/_rels/document.xml.rels word/settings.xml word/styles.xml)
  list(APPEND part_files ${parts}/${part})
endforeach()
# Every generator writes into a folder that exists (Ninja would make it itself).
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/templates)

# A cross build cannot run the template maker it builds: it takes the
# templates a native build made (the same bytes).
set(template_dir ${CMAKE_CURRENT_BINARY_DIR}/templates)
if(CMAKE_CROSSCOMPILING)
  set(template_dir ${ARMSCORE_HOST_BUILD}/documents/templates)
endif()
set(made)
foreach(entry "table;bracket;ru" "tableEn;bracket;en" "result1;result;ru" "resulten1;result;en")
  list(GET entry 0 name)
  list(GET entry 1 kind)
  list(GET entry 2 lang)
  set(out ${template_dir}/${name}.docx)
  if(CMAKE_CROSSCOMPILING)
    if(NOT EXISTS ${out})
      message(FATAL_ERROR "templates: a cross build takes ${out} from a native build (ARMSCORE_HOST_BUILD)")
    endif()
  else()
    add_custom_command(OUTPUT ${out}
      COMMAND armscore-maketemplate ${kind} ${lang} ${parts} ${out}
      DEPENDS armscore-maketemplate ${part_files}
      COMMENT "Making protocol template ${name}"
      VERBATIM)
  endif()
  set_source_files_properties(${out} PROPERTIES QT_RESOURCE_ALIAS ${name})
  list(APPEND made ${out})
endforeach()

set(ARMSCORE_TEMPLATE_FILES ${made})
set(ARMSCORE_TEMPLATE_DIR ${template_dir})
set(ARMSCORE_TEMPLATE_PARTS ${parts})
