# cmake -DDIR=levels -DEXT=level -DNAME=Level -DOUT=LevelFiles.cpp -P EmbedFiles.cmake: every
# DIR/**/*.EXT as a table of (path under DIR, text), kNAMEFiles of NAMEFile declared in NAMEFiles.h,
# that the data builder compiles, so a changed file rebuilds the builder and with it every data
# folder made from it. OUT is rewritten only when its text changes. With -DFLAT=ON only DIR's own
# files, not its subfolders' (po/man/ holds the manual page's translations, not the game's).
if(FLAT)
  file(GLOB files RELATIVE ${DIR} ${DIR}/*.${EXT})
else()
  file(GLOB_RECURSE files RELATIVE ${DIR} ${DIR}/*.${EXT})
endif()
list(SORT files)
set(body "")
foreach(file ${files})
  file(READ ${DIR}/${file} text)
  string(FIND "${text}" ")${EXT}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${DIR}/${file}: the text holds )${EXT}\" and cannot be embedded")
  endif()
  string(APPEND body "    {\"${file}\", R\"${EXT}(${text})${EXT}\"},\n")
endforeach()
# The closing empty entry keeps the table legal when the folder holds no file.
string(CONCAT source "// Written by cmake/EmbedFiles.cmake from ${DIR}: do not edit.\n"
       "#include \"${NAME}Files.h\"\n\nnamespace qdata {\n\nconst ${NAME}File k${NAME}Files[] = {\n${body}"
       "    {nullptr, nullptr},\n};\n"
       "const size_t k${NAME}FileCount = sizeof k${NAME}Files / sizeof k${NAME}Files[0] - 1;\n\n"
       "}  // namespace qdata\n")
file(WRITE ${OUT}.new "${source}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
