# The sanitizers' run-time settings for the sanitized tree (build-san/), read
# by scripts/sanitize.sh and scripts/fuzz.sh with `source`: any report stops
# the program; the suppressions beside this file name what is JUCE's own.
supp=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# intercept_tls_get_addr=0: the runtime takes some thread-local blocks of the
# dlopen'ed plug-ins for an old glibc's layout and reads a length out of the
# bytes before them; LeakSanitizer then scans that made-up range at exit and
# crashes (seen after eight plug-ins rendered on eight threads).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=${supp}/ubsan.supp"
export LSAN_OPTIONS="suppressions=${supp}/lsan.supp:print_suppressions=0"
unset supp
