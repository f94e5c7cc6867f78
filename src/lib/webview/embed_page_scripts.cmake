# Page scripts are real .js files; the build turns each into a function returning its text, so
# no script lives inside a C++ string literal.
#   lorvan_embed_page_scripts(<target> <file.js>...) adds to <target> a generated source that
#   defines `std::string_view lorvan::page_script_<stem>()` for each file (stem with "-" as "_").
set(LORVAN_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(lorvan_embed_page_scripts target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_page_scripts.cpp)
  set(inputs)
  foreach(file ${ARGN})
    get_filename_component(abs ${file} ABSOLUTE)
    list(APPEND inputs ${abs})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DINPUTS=${inputs}" -P ${LORVAN_EMBED_SCRIPT}
    DEPENDS ${inputs} ${LORVAN_EMBED_SCRIPT}
    COMMENT "Embedding page scripts of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED OUT)
  set(text "// Generated from the page scripts; do not edit.\n#include <string_view>\n\nnamespace lorvan {\n")
  foreach(file ${INPUTS})
    get_filename_component(stem ${file} NAME_WE)
    string(REPLACE "-" "_" stem ${stem})
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(APPEND text "\nstatic constexpr char ${stem}_text[] = {${bytes} 0};\n")
    string(APPEND text "std::string_view page_script_${stem}() { return {${stem}_text, ${size}}; }\n")
  endforeach()
  string(APPEND text "\n}  // namespace lorvan\n")
  file(WRITE ${OUT}.tmp "${text}")
  file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT}.tmp)
endif()
