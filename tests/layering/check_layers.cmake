# Checks the include rules of the source tree under ROOT (cmake -DROOT=<dir> -P check_layers.cmake):
#   engine    includes only the standard library, Box2D and itself;
#   documents includes only the standard library, nlohmann-json and itself;
#   platform  includes only the standard library, the documents and itself;
#   logic     (progress < cloud < accounts < flight < ads < menus) includes the standard library,
#             nlohmann-json, the engine, the platform, the documents, its own folder and the logic
#             folders below it; an include up the order is allowed only where ROOT/docs/architecture.md
#             names it, in a line "- `src/<file>` includes `<header>`: <why>", and a named include that
#             the tree no longer has fails too, so the list stays exact;
#   adapters  includes the platform, the documents, itself and any library;
#   game      (the composition root) includes anything under src;
# and nothing under src includes the apps. Prints every violation and fails when there is one.
if(NOT DEFINED ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source root> -P check_layers.cmake")
endif()

set(standard_headers
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
    climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
    cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
    expected filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd
    iostream istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric
    optional ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location
    span sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version)
set(logic_folders progress cloud accounts flight ads menus)

# The upward includes that the architecture text names, as "src/<file>|<header>".
set(named_upward)
if(EXISTS "${ROOT}/docs/architecture.md")
    file(STRINGS "${ROOT}/docs/architecture.md" named_lines REGEX "^- `src/[^`]+` includes `[^`]+`")
    foreach(line ${named_lines})
        string(REGEX MATCH "^- `(src/[^`]+)` includes `([^`]+)`" found "${line}")
        list(APPEND named_upward "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endforeach()
endif()
set(named_seen)
set(src_folders engine platform adapters game documents ${logic_folders})

set(violations 0)
function(report file line why)
    message("${file}: #include ${line}: ${why}")
    math(EXPR count "${violations} + 1")
    set(violations ${count} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}/src" "${ROOT}/src/*.h" "${ROOT}/src/*.hpp" "${ROOT}/src/*.cpp")
foreach(source ${sources})
    string(REGEX MATCH "^[^/]+" folder "${source}")
    file(STRINGS "${ROOT}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(include ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" rest "${include}")
        string(REGEX MATCH "^(<[^>]+>|\"[^\"]+\")" target "${rest}")
        if(target MATCHES "^<([^>]+)>$")
            set(name "${CMAKE_MATCH_1}")
            list(FIND standard_headers "${name}" std_index)
            if(std_index GREATER -1)
                continue()
            endif()
            if(folder STREQUAL "engine" AND name MATCHES "^box2d/")
                continue()
            endif()
            list(FIND logic_folders "${folder}" logic_index)
            if((logic_index GREATER -1 OR folder STREQUAL "documents") AND name MATCHES "^nlohmann/")
                continue()
            endif()
            if(folder STREQUAL "adapters" OR folder STREQUAL "game")
                continue()
            endif()
            report("src/${source}" "${target}" "src/${folder} may not use this library")
        elseif(target MATCHES "^\"([^\"]+)\"$")
            set(name "${CMAKE_MATCH_1}")
            string(REGEX MATCH "^[^/]+/" prefix "${name}")
            string(REGEX REPLACE "/$" "" included "${prefix}")
            list(FIND src_folders "${included}" known)
            if(known EQUAL -1)
                report("src/${source}" "${target}" "not a header under src (src never includes the apps)")
                continue()
            endif()
            set(allowed FALSE)
            list(FIND logic_folders "${folder}" from_logic)
            list(FIND logic_folders "${included}" to_logic)
            if(included STREQUAL folder OR folder STREQUAL "game")
                set(allowed TRUE)
            elseif(included STREQUAL "documents" AND NOT folder STREQUAL "engine")
                set(allowed TRUE)
            elseif(folder STREQUAL "adapters" AND included STREQUAL "platform")
                set(allowed TRUE)
            elseif(from_logic GREATER -1 AND (included STREQUAL "engine" OR included STREQUAL "platform"))
                set(allowed TRUE)
            elseif(from_logic GREATER -1 AND to_logic GREATER -1 AND to_logic LESS from_logic)
                set(allowed TRUE)
            elseif(from_logic GREATER -1 AND to_logic GREATER -1)
                list(FIND named_upward "src/${source}|${name}" named)
                if(named GREATER -1)
                    set(allowed TRUE)
                    list(APPEND named_seen "src/${source}|${name}")
                else()
                    report("src/${source}" "${target}" "src/${folder} may not include src/${included}, a layer above it")
                    continue()
                endif()
            endif()
            if(NOT allowed)
                report("src/${source}" "${target}" "src/${folder} may not include src/${included}")
            endif()
        else()
            report("src/${source}" "${target}" "unreadable include")
        endif()
    endforeach()
endforeach()

foreach(pair ${named_upward})
    list(FIND named_seen "${pair}" seen)
    if(seen EQUAL -1)
        string(REPLACE "|" ";" parts "${pair}")
        list(GET parts 0 file)
        list(GET parts 1 header)
        report("${file}" "\"${header}\"" "named as an upward include in docs/architecture.md, but not in the tree")
    endif()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) break the layering rules")
endif()
message("layering: ${ROOT}/src keeps to the rules")
