# Coverage instrumentation and sanitizers for every library the fuzz targets link; included by the
# top-level CMakeLists.txt before the libraries are declared.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
