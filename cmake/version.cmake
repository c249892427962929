# The version header: included from CMakeLists.txt it adds the target that writes it; run as a
# script (cmake -P) at every build it writes the header, touching it only when its text changes,
# so the commit it names is never a stale one and an unchanged commit recompiles nothing.
if(CMAKE_SCRIPT_MODE_FILE)
    # Only a checkout of its own names a commit: a tarball or a copy of the tree unpacked inside
    # some other repository must not report that repository's commit.
    set(TPLOT_COMMIT "")
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                        OUTPUT_VARIABLE TPLOT_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # Local changes are part of what was built: say so.
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                        OUTPUT_VARIABLE changes ERROR_QUIET)
        if(TPLOT_COMMIT AND changes)
            string(APPEND TPLOT_COMMIT "-dirty")
        endif()
    endif()
    configure_file("${INPUT}" "${OUTPUT}" @ONLY)
    return()
endif()

set(TPLOT_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/tplot_version.h)
set(tplot_write_version_header
    ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DPROJECT_VERSION=${PROJECT_VERSION}
    -DINPUT=${PROJECT_SOURCE_DIR}/app/version.h.in -DOUTPUT=${TPLOT_VERSION_HEADER} -P ${CMAKE_CURRENT_LIST_FILE})
# Written once now as well, so that tools reading the compile commands of a tree that is only
# configured (clang-tidy) find it.
execute_process(COMMAND ${tplot_write_version_header} COMMAND_ERROR_IS_FATAL ANY)
add_custom_target(tplot_version_header COMMAND ${tplot_write_version_header} BYPRODUCTS ${TPLOT_VERSION_HEADER}
                  COMMENT "Checking the version header" VERBATIM)
