# cmake -DDIR=po -DOUT=PoFiles.cpp -P EmbedPo.cmake: every DIR/*.po as a table of (file name, text)
# that the data builder compiles into the string tables. OUT is rewritten only when its text changes.
file(GLOB files RELATIVE ${DIR} ${DIR}/*.po)
list(SORT files)
set(body "")
foreach(file ${files})
  file(READ ${DIR}/${file} text)
  string(FIND "${text}" ")po\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${DIR}/${file}: the text holds )po\" and cannot be embedded")
  endif()
  string(APPEND body "    {\"${file}\", R\"po(${text})po\"},\n")
endforeach()
string(CONCAT source "// Written by cmake/EmbedPo.cmake from the po folder: do not edit.\n"
       "#include \"PoFiles.h\"\n\nnamespace qdata {\n\nconst PoFile kPoFiles[] = {\n${body}    {nullptr, nullptr},\n};\n"
       "const size_t kPoFileCount = sizeof kPoFiles / sizeof kPoFiles[0] - 1;\n\n}  // namespace qdata\n")
file(WRITE ${OUT}.new "${source}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
