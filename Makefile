# Thin front door: every target first installs what is missing, then uses the CMake presets.
JOBS ?= 2

.PHONY: deps run test cli package windows clean

deps:
	scripts/install-deps

run: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS)
	./build/release/windows/quorvex

# The Windows cross build's tests (label wine) run after the native suite. Qt for Windows is
# built first, once per machine (scripts/build-qt-windows: 20-25 minutes on 2 cores).
test: deps
	cmake --preset debug
	cmake --build --preset debug -j$(JOBS)
	ctest --preset debug -j$(JOBS)
	scripts/build-qt-windows >/dev/null
	cmake --preset windows
	cmake --build --preset windows -j$(JOBS)
	ctest --preset windows -j$(JOBS)

cli: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS) --target quorvex-cli

package: deps
	scripts/build-package build/package

# quorvex.exe and quorvex-cli.exe for 64-bit Windows, cross-built, and their release zip and
# Windows Installer package in build/windows (Qt for Windows built first, once per machine).
# QUORVEX_SIGNING_PKCS12 in the environment signs them (cmake/WindowsSign.cmake).
windows: deps
	scripts/build-qt-windows >/dev/null
	cmake --preset windows
	cmake --build --preset windows -j$(JOBS) --target quorvex quorvex-cli
	cpack --preset windows

clean:
	rm -rf build
