# cmake -DDIR=levels -DOUT=LevelFiles.cpp -P EmbedLevels.cmake: every DIR/**/*.level as a table of
# (path under DIR, text) that the data builder compiles, so a changed level rebuilds the builder and
# with it every data folder made from it. OUT is rewritten only when its text changes.
file(GLOB_RECURSE files RELATIVE ${DIR} ${DIR}/*.level)
list(SORT files)
set(body "")
foreach(file ${files})
  file(READ ${DIR}/${file} text)
  string(FIND "${text}" ")level\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${DIR}/${file}: the text holds )level\" and cannot be embedded")
  endif()
  string(APPEND body "    {\"${file}\", R\"level(${text})level\"},\n")
endforeach()
string(CONCAT source "// Written by cmake/EmbedLevels.cmake from the levels folder: do not edit.\n"
       "#include \"LevelFiles.h\"\n\nnamespace qdata {\n\nconst LevelFile kLevelFiles[] = {\n${body}};\n"
       "const size_t kLevelFileCount = sizeof kLevelFiles / sizeof kLevelFiles[0];\n\n}  // namespace qdata\n")
file(WRITE ${OUT}.new "${source}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
