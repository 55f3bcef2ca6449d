# Thin front door: every target first installs what is missing, then uses the CMake presets.
JOBS ?= 2

.PHONY: deps run test cli package clean

deps:
	scripts/install-deps

run: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS)
	./build/release/windows/quorvex

test: deps
	cmake --preset debug
	cmake --build --preset debug -j$(JOBS)
	ctest --preset debug -j$(JOBS)

cli: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS) --target quorvex-cli

package: deps
	scripts/build-package build/package

clean:
	rm -rf build
