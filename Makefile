# A thin layer over CMake presets. `make run` builds and starts tplot; `make test`
# builds and runs every test. Both first install the Debian packages they need.
.PHONY: all build run test clean setup setup-test lint format test-clang bench setup-bench install test-asan test-asan-clang screenshot deb \
        test-deb setup-windows windows test-windows screenshot-windows

all: build

setup:
	@bash scripts/setup.sh build

setup-test:
	@bash scripts/setup.sh test

build: setup
	cmake --preset release
	cmake --build --preset release -j

run: build
	./build/tplot

test: setup-test
	cmake --preset release
	cmake --build --preset release -j
	ctest --preset release -j2

# Installs through CMake: `make install PREFIX=/opt/tplot`; /usr/local without PREFIX.
# DESTDIR is honoured, as cmake --install does.
install: build
	cmake --install build $(if $(PREFIX),--prefix "$(PREFIX)")

# Our own sources: what lint checks and format rewrites.
SOURCES = $$(git ls-files '*.cpp' '*.h')

# Code only the Windows build compiles: formatted like the rest, but not in the Linux build's
# compile commands that clang-tidy reads.
WINDOWS_ONLY = ':!ui/win32' ':!tests/windows/gdi_test.cpp' ':!tests/windows/backend_test.cpp' \
               ':!tests/windows/resources_test.cpp'

# Fails on code clang-format would change and on any clang-tidy warning in our code.
lint: setup-test
	cmake --preset clang
	cmake --build --preset clang --target tplot_wayland_headers
	clang-format --dry-run -Werror $(SOURCES)
	git ls-files '*.cpp' $(WINDOWS_ONLY) | xargs -P$$(nproc) -n1 clang-tidy -p build/clang --quiet 2>build/clang/tidy.log \
	    || { grep -v 'warnings generated' build/clang/tidy.log; exit 1; }

format:
	clang-format -i $(SOURCES)

# The unit and headless tests built with clang, warnings as errors.
test-clang: setup-test
	cmake --preset clang
	cmake --build --preset clang -j
	ctest --preset clang -L 'unit|headless' -j2

# The sanitizer builds (AddressSanitizer, UndefinedBehaviorSanitizer), with GCC and with
# clang, whose UBSan also checks alignment assumptions: the unit and headless tests and one
# start-click-close run of the real window on X11 and on Wayland, each failing on any report.
# On Wayland with the compositor's title bar: libdecor's plugin leaves fontconfig's caches unfreed.
test-asan test-asan-clang: test-%: setup-test
	cmake --preset $*
	cmake --build --preset $* -j
	ctest --preset $* -L 'unit|headless' -j2
	ctest --preset $* -R '^Window.ClosedThroughTheWindowManagerProtocolItExitsWithZero$$'
	ctest --preset $* -R '^Wayland/Decorated.ClosedByTheCompositorItExitsWithZeroWithinASecond/ServerSide'

# docs/screenshot.png: the window after a click, as the end-to-end test reads it back.
screenshot: setup-test build
	TPLOT_SCREENSHOT=$(CURDIR)/build/screenshot.ppm ctest --preset release -R '^Window.AClickDraws'
	convert build/screenshot.ppm -strip docs/screenshot.png

# Benchmarks against their floors, on a private Xvfb; not part of test.
setup-bench:
	@bash scripts/setup.sh bench

bench: setup-bench
	cmake --preset bench
	cmake --build --preset bench -j
	bash bench/run.sh build/bench

# The Debian package, built by dpkg-buildpackage with its build dependencies installed first:
# tplot_<version>_<arch>.deb with its .buildinfo and .changes, in build/deb.
deb:
	bash scripts/deb.sh

# That package unpacked and checked against the install rules, run, and passed through lintian.
test-deb: build
	@bash scripts/setup.sh deb
	bash tests/debian/deb_test.sh build build/deb

# Windows: build/windows/<arch>/tplot.exe and tplot-<version>-windows-<arch>.zip for 64 and 32 bits.
setup-windows:
	@bash scripts/setup.sh windows

WINDOWS_ARCHS = x86_64 i686

windows: setup-windows
	for arch in $(WINDOWS_ARCHS); do \
	    cmake --preset windows-$$arch && cmake --build --preset windows-$$arch -j --target tplot tplot_zip || exit 1; \
	done

# Both builds' tests under Wine, in a Wine prefix of their own (tests/windows/run.sh).
test-windows: setup-windows setup-test
	bash tests/windows/run.sh $(WINDOWS_ARCHS)

# docs/screenshot-windows.png: the 32-bit build under Wine after a click, as its test reads it back.
screenshot-windows: test-windows
	convert build/windows/screenshot-i686.ppm -strip docs/screenshot-windows.png

clean:
	rm -rf build
