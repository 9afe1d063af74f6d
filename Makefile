# The two commands a newcomer needs are `make run` and `make test`; both set up
# whatever is missing first. The other targets are for day-to-day work.
SHELL := /bin/bash
.SHELLFLAGS := -eo pipefail -c
.DEFAULT_GOAL := run

DESKTOP_BUILD := build/desktop
HAVE_DESKTOP := $(wildcard desktop/CMakeLists.txt)
JOBS ?= $(shell nproc)

.PHONY: deps system-deps node-deps run dev build web desktop test lint unit e2e \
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

desktop: web
ifneq ($(HAVE_DESKTOP),)
	cmake -S desktop -B $(DESKTOP_BUILD) -DCMAKE_BUILD_TYPE=Release -DDIST_DIR=$(CURDIR)/dist >/dev/null
	cmake --build $(DESKTOP_BUILD) -j $(JOBS)
endif

build: deps web desktop

run: build
	scripts/run.sh

dev: deps
	scripts/dev.sh

lint: deps
	npx eslint --max-warnings 0 .
	npx prettier --check --log-level warn .
	npx tsc -b
ifneq ($(HAVE_DESKTOP),)
	scripts/check-cpp-format.sh
endif

unit: node-deps
	npx vitest run

# On a network of its own, so the window's inspector port is free beside another run.
desktop-test: desktop
ifneq ($(HAVE_DESKTOP),)
	scripts/own-network.sh ctest --test-dir $(DESKTOP_BUILD) --output-on-failure -j $(JOBS)
endif

e2e: desktop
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

test: deps lint unit desktop-test fuzz-smoke e2e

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
