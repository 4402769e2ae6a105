# Run by CPack on the staged files before it packs them. CPack's own strip leaves the
# compiler's .comment and .note sections in the programs, which Debian's tools strip as well.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*)
if(NOT programs)
    message(FATAL_ERROR "strip-comments: no programs under ${CPACK_TEMPORARY_DIRECTORY}/usr/bin")
endif()
execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${programs}
                COMMAND_ERROR_IS_FATAL ANY)
