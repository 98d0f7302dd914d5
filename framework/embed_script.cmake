# Writes a C++ source defining bridge::page_script() from the given script files, joined in order.
# Run as: cmake -DOUT=<file.cpp> -DINPUTS=<a.js;b.js> -P embed_script.cmake
set(bytes "")
foreach(input ${INPUTS})
  file(READ ${input} hex HEX)
  string(APPEND bytes "${hex}0a")
endforeach()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${bytes}")
file(WRITE ${OUT}.tmp "#include \"framework/bridge.h\"\n\nnamespace vorla::framework::bridge {\nnamespace {\nconstexpr char kScript[] = {${body}};\n}\nstd::string_view page_script() { return {kScript, sizeof kScript}; }\n}  // namespace vorla::framework::bridge\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
