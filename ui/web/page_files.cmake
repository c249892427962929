# Writes the page's files beside tplot.js and tplot.wasm, once they are linked: the icons (drawn by
# the program's icon code), index.html and the manifest (with the caption, the program's name
# and the face colour), and the service worker with this build's name and files.
#   cmake -DTOOL=icon_png -DSOURCE=ui/web -DWEB=build/web -DCAPTION=... -DNAME=... -P page_files.cmake
execute_process(COMMAND ${TOOL} --face OUTPUT_VARIABLE TPLOT_FACE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${TOOL} 192 ${WEB}/icon-192.png COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${TOOL} 512 ${WEB}/icon-512.png COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${TOOL} --maskable 512 ${WEB}/icon-maskable-512.png COMMAND_ERROR_IS_FATAL ANY)
set(TPLOT_CAPTION ${CAPTION})
set(TPLOT_NAME ${NAME})
configure_file(${SOURCE}/index.html ${WEB}/index.html @ONLY)
configure_file(${SOURCE}/manifest.webmanifest ${WEB}/manifest.webmanifest @ONLY)

set(files index.html manifest.webmanifest tplot.js tplot.wasm icon-192.png icon-512.png icon-maskable-512.png)
set(hashes "")
set(TPLOT_FILES "'./'")
foreach(f IN LISTS files)
    file(SHA256 ${WEB}/${f} hash)
    string(APPEND hashes "${hash} ${f}\n")
    string(APPEND TPLOT_FILES ", '${f}'")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 TPLOT_BUILD)
configure_file(${SOURCE}/sw.js ${WEB}/sw.js @ONLY)
