# Core code works in code page 936 bytes: its string literals must be compiled
# into that code page so that field widths and byte cuts come out right.
function(kelvari_gbk_target target)
  target_compile_options(${target} PRIVATE -fexec-charset=GBK -finput-charset=UTF-8)
endfunction()

function(kelvari_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
