# A thin layer over CMake presets. `make run` builds and starts tplot; `make test`
# builds and runs every test. Both first install the Debian packages they need.
.PHONY: all build run test clean setup setup-test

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

clean:
	rm -rf build
