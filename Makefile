# make run: set up, build and start the editor in etapas/. make test: set up, build, run every test.
# make web: the editor as a web page in build-web/; make serve-web serves it; make test-web
# drives it in a headless browser.
BUILD    ?= build
JOBS     ?= $(shell nproc)
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            hershey-fonts-data console-data xvfb xauth libx11-dev libxtst-dev strace
STAGES   := etapas
PREFIX   ?= /usr/local
WEB      ?= build-web
PORT     ?= 8080
WEB_PACKAGES := emscripten chromium gzip
# Debian's emscripten runs its JavaScript tools on the node found on PATH, which finds
# Debian's JavaScript modules only through NODE_PATH.
WEB_ENV  := NODE_PATH=/usr/share/nodejs

.PHONY: all deps build run test install clean web-deps web serve-web test-web

all: build

deps:
	@sh scripts/install-packages.sh $(PACKAGES)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)

# The stage folder gets every built picture that it does not have yet; nothing there is replaced.
run: build
	@mkdir -p $(STAGES)
	@cp -n $(BUILD)/data/pictures/* $(STAGES)/ 2>/dev/null || true
	cd $(STAGES) && ../$(BUILD)/editor/quoredit

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD)

# The page needs the host's tools from the native build: the stroke table, the pictures, and
# the editor itself, headless, which paints the sample stages.
web-deps: deps
	@sh scripts/install-packages.sh $(WEB_PACKAGES)

web: web-deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS) --target quoredit pictures
	$(WEB_ENV) emcmake cmake -S . -B $(WEB)/obra -DCMAKE_BUILD_TYPE=Release \
	  -DQUORREL_HOST_BUILD=$(abspath $(BUILD)) -DQUORREL_PAGE_DIR=$(abspath $(WEB))
	$(WEB_ENV) cmake --build $(WEB)/obra -j $(JOBS)

serve-web: web
	node tests/web/sirve.mjs $(WEB) $(PORT)

# The browser test drives Debian's chromium through playwright-core (npm), the one package
# of tests/web/package.json.
test-web: web
	@command -v npm >/dev/null || sh scripts/install-packages.sh npm
	cd tests/web && npm ci --no-audit --no-fund
	node tests/web/prueba_web.mjs $(WEB) $(BUILD)

clean:
	rm -rf $(BUILD) $(WEB)
