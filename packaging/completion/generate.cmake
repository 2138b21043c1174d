# Writes the bash completion with the field names filled in, as
# tonevault-cli spells them (the keys of its JSON output for a patch), and
# the commands, options and argument kinds, as its command declarations give
# them.
#   cmake -DCLI=tonevault-cli -DLISTS=tonevault-cli-completion-lists
#         -DTEMPLATE=tonevault-cli.in -DOUTPUT=... -P generate.cmake
# An empty patch text file is enough: it reads as a patch with every field.
set(empty ${OUTPUT}.empty.kt9)
file(WRITE ${empty} "")
execute_process(COMMAND ${CLI} show --json ${empty}
                OUTPUT_VARIABLE json ERROR_VARIABLE error RESULT_VARIABLE result)
file(REMOVE ${empty})
if(NOT result EQUAL 0)
    message(FATAL_ERROR "tonevault-cli show --json failed (${result}): ${error}")
endif()
string(JSON count LENGTH "${json}")
if(count LESS 44)
    message(FATAL_ERROR "tonevault-cli show --json gave ${count} fields: ${json}")
endif()
math(EXPR last "${count} - 1")
set(names)
foreach(i RANGE ${last})
    string(JSON name MEMBER "${json}" ${i})
    list(APPEND names ${name})
endforeach()
list(JOIN names " " TONEVAULT_FIELD_NAMES)

execute_process(COMMAND ${LISTS}
                OUTPUT_VARIABLE TONEVAULT_CLI_LISTS ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the completion's lists could not be written (${result}): ${error}")
endif()
string(STRIP "${TONEVAULT_CLI_LISTS}" TONEVAULT_CLI_LISTS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
