# Turns files into a C++ source of byte arrays, for a program that carries
# them rather than reading a folder (the page autocutctl serve serves).
#   cmake -DOUTPUT=FILE.cpp -DBASE=DIR -DFILES="a;b" -P embed_files.cmake
# Each file is named by its path under BASE, with forward slashes.
set(text "// Made by cmake/embed_files.cmake from ${BASE}: do not edit.\n#include \"embedded_files.h\"\n\nnamespace autocut::tools::serve {\n\nnamespace {\n\n")
set(table "")
set(index 0)
list(SORT FILES)
foreach(file IN LISTS FILES)
  file(RELATIVE_PATH name ${BASE} ${file})
  file(READ ${file} bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  # An empty file still needs an array of one byte.
  if(size EQUAL 0)
    set(bytes "0x00,")
  endif()
  string(APPEND text "const unsigned char file${index}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND table "    {\"${name}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "const EmbeddedFile files[] = {\n${table}};\n\n}  // namespace\n\n")
string(APPEND text "const EmbeddedFile* EmbeddedFiles(size_t* count) {\n    *count = sizeof(files) / sizeof(files[0]);\n    return files;\n}\n\n}  // namespace autocut::tools::serve\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
