# Turns a text file into a C++ source defining
#   std::string_view <NAMESPACE>::<FUNCTION>()
# that returns the file's full text. Run with cmake -P:
#   -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=name -DNAMESPACE=ns
get_filename_component(input_name "${INPUT}" NAME)
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${input_name}; do not edit.\n"
"#include <cstddef>\n#include <string_view>\n\n"
"namespace ${NAMESPACE} {\nnamespace {\nconst unsigned char kData[] = {\n    ${bytes}0x00};\n}  // namespace\n\n"
"std::string_view ${FUNCTION}() {\n    return std::string_view(reinterpret_cast<const char*>(kData), ${size});\n}\n\n"
"}  // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
