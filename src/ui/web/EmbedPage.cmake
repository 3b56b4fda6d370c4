# Turns the page's files into a C++ source defining zvr::PageAssets().
# Run as: cmake -DOUTPUT=<file.cpp> -DFILES=<a|b|c> -P EmbedPage.cmake (the list is
# joined with "|" so that it survives the command line as one argument).
string(REPLACE "|" ";" FILES "${FILES}")
set(types_html "text/html; charset=utf-8")
set(types_css "text/css; charset=utf-8")
set(types_js "text/javascript; charset=utf-8")
set(types_svg "image/svg+xml")
set(types_png "image/png")

set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  get_filename_component(extension "${file}" LAST_EXT)
  string(SUBSTRING "${extension}" 1 -1 extension)
  set(type "${types_${extension}}")
  if(NOT type)
    set(type "application/octet-stream")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  # A zero-length file still needs one element to make a valid array.
  string(APPEND arrays "static const char kAsset${index}[] = {${bytes}'\\0'};\n")
  string(APPEND entries "    {\"${name}\", \"${type}\", std::string_view(kAsset${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
  "// Generated from ui/web/page/ by EmbedPage.cmake; do not edit.\n"
  "#include \"ui/web/PageAssets.h\"\n\n"
  "namespace zvr {\nnamespace {\n${arrays}\n"
  "const PageAsset kAssets[] = {\n${entries}};\n} // namespace\n\n"
  "std::span<const PageAsset> PageAssets() { return kAssets; }\n\n} // namespace zvr\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
