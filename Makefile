# A thin layer over CMake presets. `make run` builds and starts tplot; `make test` builds
# and runs the Linux build's tests. Each target first installs the Debian packages it uses.
.PHONY: all build build-tests run test clean lint format test-clang bench bench-doc install uninstall test-asan test-asan-clang \
        screenshot deb test-deb windows test-windows screenshot-windows web run-web screenshot-web test-arch \
        test-options test-debian13 fuzz

all: build

# Warnings are errors where we read them (CI=true, and the dev, sanitizer and clang presets),
# never in what a user builds: a newer compiler's new warning must not stop make run. The
# release, web and Windows presets read this from the environment.
TPLOT_WERROR ?= $(if $(filter true 1,$(CI)),ON,OFF)
export TPLOT_WERROR

# Each target installs what it uses, and only that: scripts/setup.sh names each one's packages.
setup-%:
	@bash scripts/setup.sh $*

# The program and the files it installs with; the tests are built by make test.
build: setup-build
	cmake --preset release
	cmake --build --preset release -j --target tplot tplot_icons

run: build
	./build/tplot

# The program with every test, and the page the browser tests load.
build-tests: setup-test web
	cmake --preset release
	cmake --build --preset release -j
	cmake --build --preset release --target tplot_npm_packages

test: build-tests
	ctest --preset release -j2

# Installs through CMake: `make install PREFIX=/opt/tplot`; /usr/local without PREFIX.
# DESTDIR is honoured, as cmake --install does.
install: build
	cmake --install build $(if $(PREFIX),--prefix "$(PREFIX)")

# Removes what make install puts, from under the same PREFIX and DESTDIR
# (build/install_manifest.txt lists the files).
uninstall:
	bash scripts/uninstall.sh build "$(PREFIX)"

# Our own sources: what lint checks and format rewrites.
SOURCES = $$(git ls-files '*.cpp' '*.h')

# Code only the Windows or the web build compiles: formatted like the rest, but not in the
# Linux build's compile commands that clang-tidy reads.
OTHER_BUILDS_ONLY = ':!ui/win32' ':!tests/windows/gdi_test.cpp' ':!tests/windows/backend_test.cpp' ':!tests/windows/dpi_test.cpp' \
                    ':!tests/windows/resources_test.cpp' ':!ui/web' ':!bench/web'

# Fails on an include across the layer table (docs/design.md), on a file, folder, make target
# or preset the docs name that does not exist, on code clang-format would change and on any
# clang-tidy warning in our code.
lint: setup-lint
	bash scripts/check_layers.sh
	bash scripts/check_names.sh
	cmake --preset clang
	cmake --build --preset clang --target tplot_wayland_headers
	clang-format --dry-run -Werror $(SOURCES)
	git ls-files '*.cpp' $(OTHER_BUILDS_ONLY) ':!tests/fuzz' | xargs -P$$(nproc) -n1 clang-tidy -p build/clang --quiet 2>build/clang/tidy.log \
	    || { grep -v 'warnings generated' build/clang/tidy.log; exit 1; }
	# The fuzzers (and the page's size arithmetic they build natively) are compiled only in the
	# fuzz build, whose commands their check reads.
	cmake --preset fuzz
	cmake --build --preset fuzz --target tplot_fuzz_headers
	git ls-files 'tests/fuzz/*.cpp' ui/web/page_size.cpp | xargs -P$$(nproc) -n1 clang-tidy -p build/fuzz --quiet 2>build/fuzz/tidy.log \
	    || { grep -v 'warnings generated' build/fuzz/tidy.log; exit 1; }

format: setup-format
	clang-format -i $(SOURCES)

# The unit and headless tests built with clang, warnings as errors.
test-clang: setup-clang
	cmake --preset clang
	cmake --build --preset clang -j
	ctest --preset clang -L 'unit|headless' -j2

# The sanitizer builds (AddressSanitizer, UndefinedBehaviorSanitizer), with GCC and with
# clang, whose UBSan also checks alignment assumptions: the unit and headless tests, one
# start-click-close run of the real window on X11 and on Wayland, X11's reading of a long
# resource database and of a second screen's, and Wayland's refusal of sizes no window can
# take, each failing on any report.
# On Wayland with the compositor's title bar: libdecor's plugin leaves fontconfig's caches unfreed.
test-asan: setup-test
test-asan-clang: setup-asan-clang
test-asan test-asan-clang: test-%:
	cmake --preset $*
	cmake --build --preset $* -j
	ctest --preset $* -L 'unit|headless' -j2
	ctest --preset $* -R '^Platform/Shared.ClosedThroughTheWindowSystemItExitsWithZeroWithinASecond/X11 '
	ctest --preset $* -R '^ScaledX11\.'
	ctest --preset $* -R '^Wayland.ASizeThatCannotBeShownKeepsTheWindowAtItsLastSize$$'
	ctest --preset $* -R '^Platform/Shared.ClosedThroughTheWindowSystemItExitsWithZeroWithinASecond/WaylandServerSide '

# The libFuzzer targets (tests/fuzz/: every reader of what comes from outside), built with
# clang on the sanitizer build in build/fuzz: each over its seeds, then FUZZ_SECONDS more (CI's
# run); a finding fails it, its input saved in build/fuzz/tests/fuzz/findings/.
FUZZ_SECONDS = 30
fuzz: setup-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j
	bash tests/fuzz/run.sh build/fuzz/tests/fuzz $(FUZZ_SECONDS)

# docs/screenshot.png: the window after a click, as the end-to-end test reads it back; and
# docs/screenshot-scale2.png, the same on a screen at scale 2 (Xft.dpi 192).
screenshot: build-tests
	TPLOT_SCREENSHOT=$(CURDIR)/build/screenshot.ppm ctest --preset release -R '^Platform/Shared.AClickOnTheContentsLastPixel[A-Za-z]*/X11 '
	convert build/screenshot.ppm -strip docs/screenshot.png
	TPLOT_SCREENSHOT=$(CURDIR)/build/screenshot-scale2.ppm ctest --preset release -R '^X11/Scaled.*Dpi192$$'
	convert build/screenshot-scale2.ppm -strip docs/screenshot-scale2.png

# The page: build/web holds index.html, tplot.js and tplot.wasm, compiled by Emscripten in
# build/wasm. A static directory: serve it from anywhere, or open it through run-web.
web: setup-web
	cmake --preset web
	cmake --build --preset web -j

# Serves build/web on 127.0.0.1 (port 8000, or any free one) and opens it where a browser is found.
run-web: web
	python3 scripts/serve_web.py build/web

# docs/screenshot-web.png: the page after a click, as the browser test takes it.
screenshot-web: build-tests web
	TPLOT_WEB_SCREENSHOT=$(CURDIR)/docs/screenshot-web.png ctest --preset release -R '^web.chromium.ratio1$$'

# Benchmarks against their floors, on a private Xvfb; not part of test. The table goes to
# build/bench/performance.md, and the exit status is 1 when a target is missed; bench-doc then
# copies that table into docs/performance.md.
bench: setup-bench web
	cmake --preset bench
	cmake --build --preset bench -j
	cmake --build --preset bench --target tplot_npm_packages
	bash bench/run.sh build/bench

bench-doc:
	bash bench/report.sh doc build/bench/performance.md docs/performance.md

# Each window system's build option off (TPLOT_WAYLAND=OFF, TPLOT_X11=OFF), in build/options-*:
# configured with none of that system's pkg-config files in reach, tplot linking none of its
# libraries, the unit and headless tests passing.
test-options: setup-test
	bash tests/options/run.sh

# The Debian package, built by dpkg-buildpackage with its build dependencies installed first:
# tplot_<version>_<arch>.deb with its .buildinfo and .changes, in build/deb.
deb:
	bash scripts/deb.sh

# That package unpacked and checked against the install rules, run, and passed through lintian.
test-deb: setup-test-deb build
	bash tests/debian/deb_test.sh build build/deb

# Windows: build/windows/<arch>/tplot.exe and tplot-<version>-windows-<arch>.zip for 64 and 32 bits.
WINDOWS_ARCHS = x86_64 i686

windows: setup-windows
	for arch in $(WINDOWS_ARCHS); do \
	    cmake --preset windows-$$arch && cmake --build --preset windows-$$arch -j --target tplot tplot_zip || exit 1; \
	done

# Both builds' tests under Wine, in a Wine prefix of their own (tests/windows/run.sh).
test-windows: setup-test-windows
	bash tests/windows/run.sh $(WINDOWS_ARCHS)

# docs/screenshot-windows.png: the 32-bit build under Wine after a click, as its test reads it back.
screenshot-windows: test-windows
	convert build/windows/screenshot-i686.ppm -strip docs/screenshot-windows.png

# Other architectures: the unit and headless tests cross-built for i386, arm64, armhf, s390x and
# ppc64el and run under qemu-user, their pictures against amd64's, the s390x window in Xvfb.
# The web build's pictures join the comparison, computed by node.
test-arch: setup-test-arch web
	TPLOT_PICTURE_PRODUCERS="web=node build/wasm/picture_hashes.js" bash tests/arch/run.sh

clean:
	rm -rf build

# Debian 13: make test, deb and test-deb in a fresh minimal Debian 13 root under build/release/
# (tests/release/run.sh), kept with its packages for the next run.
test-debian13: setup-test-debian13
	bash tests/release/run.sh trixie test deb test-deb
