# Thin wrapper around CMake: `make run` builds and starts the program, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# No "Entering directory" lines: `make run` opens the program on a clean terminal.
MAKEFLAGS += --no-print-directory

.PHONY: deps web-deps test-deps build run web test bench deb clean distclean

deps:
	@scripts/install-deps build

web-deps:
	@scripts/install-deps build web

test-deps:
	@scripts/install-deps build web test package

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

# The program is build/veldoran; options go in ARGS: make run ARGS='--protocol card.txt'
run: build
	@./build/veldoran $(ARGS)

# The web edition: one self-contained page, build-web/veldoran.html.
web: web-deps
	@emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
	@cmake --build build-web -j $(JOBS)

test: test-deps web
	@cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVELDORAN_TESTS=ON -DVELDORAN_SANITIZE=ON >/dev/null
	@cmake --build build-test -j $(JOBS)
	@cd build-test && ctest --output-on-failure -j $(JOBS)

# Every bench_* program prints its figures; none of them fails on a time.
bench: deps
	@scripts/install-deps bench
	@command -v dialog >/dev/null || scripts/install-deps bench-peer >/dev/null 2>&1 || echo "dialog не установлен и установить его нельзя: сравнение с ним пропущено"
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDORAN_BENCH=ON >/dev/null
	@cmake --build build -j $(JOBS)
	@for program in build/bench_*; do echo "== $$program"; "$$program" || exit 1; done
	@$(MAKE) --no-print-directory web
	@echo "== bench/web/web_bench.mjs" && node bench/web/web_bench.mjs
	@echo "== bench/web/phone_bench.mjs" && node bench/web/phone_bench.mjs

# The Debian package, built the Debian way (dpkg-buildpackage) from a copy of the tree:
# build-deb/veldoran_VERSION_ARCH.deb and its -dbgsym package.
deb:
	@scripts/install-deps build package
	@JOBS=$(JOBS) scripts/build-deb build-deb
	@ls build-deb/*.deb

# Everything the builds wrote: every build folder and the web edition's npm packages.
clean:
	rm -rf build build-* web/node_modules

distclean: clean
