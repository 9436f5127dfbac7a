# Writes FileList.txt: one line per program file, its name and its size in bytes.
#   cmake -DOUT=<FileList.txt> -DFILES=<file;file;...> -P FileList.cmake
set(text "")
foreach(file IN LISTS FILES)
    if(EXISTS "${file}")
        file(SIZE "${file}" size)
        get_filename_component(name "${file}" NAME)
        string(APPEND text "${name}\t${size} bytes\n")
    endif()
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
