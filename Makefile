# The two commands a newcomer needs are `make run` and `make test`; both set up
# whatever is missing first. The other targets are for day-to-day work.
SHELL := /bin/bash
.SHELLFLAGS := -eo pipefail -c
.DEFAULT_GOAL := run

DESKTOP_BUILD := build/desktop
HAVE_DESKTOP := $(wildcard desktop/CMakeLists.txt)
JOBS ?= $(shell nproc)

.PHONY: deps system-deps node-deps run dev build web desktop desktop-for-tests test lint unit e2e \
        desktop-test desktop-e2e fuzz fuzz-smoke bench clean

deps: system-deps node-deps

system-deps:
	@scripts/install-system-deps.sh

# npm ci only when the lock file changed since the last install.
node-deps: node_modules/.package-lock.json
node_modules/.package-lock.json: package-lock.json
	npm ci --no-audit --no-fund
	@touch $@

web: node-deps
	npm run build --silent

DESKTOP_CONFIGURE := cmake -S desktop -B $(DESKTOP_BUILD) -DCMAKE_BUILD_TYPE=Release \
                     -DDIST_DIR=$(CURDIR)/dist >/dev/null

desktop: web
ifneq ($(HAVE_DESKTOP),)
	$(DESKTOP_CONFIGURE)
	cmake --build $(DESKTOP_BUILD) -j $(JOBS)
endif

# What the tests run: the shell and the test programs, not the benchmarks.
desktop-for-tests: web
ifneq ($(HAVE_DESKTOP),)
	$(DESKTOP_CONFIGURE)
	cmake --build $(DESKTOP_BUILD) -j $(JOBS) --target velbrook velbrook_unit_tests velbrook_e2e_tests \
	  velbrook_installed_tests
endif

build: deps web desktop

run: build
	scripts/run.sh

dev: deps
	scripts/dev.sh

# The checkers use a core each, so they run side by side.
lint: deps
	scripts/side-by-side.sh 'npx eslint --max-warnings 0 .' 'npx prettier --check --log-level warn .' \
	  'npx tsc -b' 'node --import tsx scripts/feature-layers.ts' $(if $(HAVE_DESKTOP),scripts/check-cpp-format.sh)

unit: node-deps
	npx vitest run

# On a network of its own, so the window's inspector port is free beside another run.
DESKTOP_TESTS := scripts/own-network.sh ctest --test-dir $(DESKTOP_BUILD) --output-on-failure -j $(JOBS)
desktop-test: desktop-for-tests
ifneq ($(HAVE_DESKTOP),)
	$(DESKTOP_TESTS)
endif

e2e: desktop-for-tests
	scripts/e2e.sh

# The desktop shell's fuzz targets: `fuzz` runs each for FUZZ_SECONDS (60 by
# default), `fuzz-smoke` each briefly over its checked-in seeds.
fuzz: system-deps
ifneq ($(HAVE_DESKTOP),)
	scripts/fuzz.sh long
endif

fuzz-smoke: system-deps
ifneq ($(HAVE_DESKTOP),)
	scripts/fuzz.sh smoke
endif

# Lint, the unit tests, the desktop build and the browser tests each keep two cores busy, so they
# run one after another; the desktop tests, which mostly wait on their windows, run beside the
# fuzz targets' build and smoke run.
test: deps lint unit desktop-for-tests
ifneq ($(HAVE_DESKTOP),)
	scripts/side-by-side.sh '$(DESKTOP_TESTS)' 'scripts/fuzz.sh smoke'
endif
	scripts/e2e.sh

bench: build
	scripts/bench.sh

# The desktop program as a user installs it: `make install` puts it, its desktop
# entry and its icons under PREFIX (staged under DESTDIR when set); `make
# package` builds its Debian package into $(DESKTOP_BUILD).
PREFIX ?= /usr/local
.PHONY: install package

install: build
ifneq ($(HAVE_DESKTOP),)
	DESTDIR="$(DESTDIR)" cmake --install $(DESKTOP_BUILD) --prefix "$(PREFIX)"
endif

package: build
ifneq ($(HAVE_DESKTOP),)
	cd $(DESKTOP_BUILD) && cpack
endif

clean:
	rm -rf dist build .cache
