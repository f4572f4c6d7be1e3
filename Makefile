# make run: set up, build and start the editor in etapas/. make test: set up, build, run every test.
BUILD    ?= build
JOBS     ?= $(shell nproc)
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            hershey-fonts-data console-data xvfb xauth libx11-dev libxtst-dev strace
STAGES   := etapas
PREFIX   ?= /usr/local

.PHONY: all deps build run test install clean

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

clean:
	rm -rf $(BUILD)
