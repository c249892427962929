# puppeteer-core from npm, for the browser tests and the page's benchmark: installed under
# BUILD_DIR/npm from the committed package-lock.json, once per change of it. Sets npm_dir.
# Not part of `all`, so that a build that runs no browser (the Debian package's) fetches
# nothing: make test and make bench build the target tplot_npm_packages.
include_guard(GLOBAL)
find_program(NPM npm REQUIRED)
set(npm_dir ${CMAKE_BINARY_DIR}/npm)
add_custom_command(
    OUTPUT ${npm_dir}/node_modules/.package-lock.json
    COMMAND ${CMAKE_COMMAND} -E make_directory ${npm_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/package.json ${CMAKE_CURRENT_LIST_DIR}/package-lock.json
            ${npm_dir}
    COMMAND ${NPM} ci --prefix ${npm_dir} --ignore-scripts --no-audit --no-fund
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/package.json ${CMAKE_CURRENT_LIST_DIR}/package-lock.json
    VERBATIM)
add_custom_target(tplot_npm_packages DEPENDS ${npm_dir}/node_modules/.package-lock.json)
