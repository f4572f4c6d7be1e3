# make run: set up, build the editor, its tools and pictures, and start it on etapas/. make test:
# set up, build, run every test. make install / make uninstall: the program under PREFIX. make
# docs: the README's pictures, as the build makes them, into docs/.
# make web: the editor as a web page in build-web/; make serve-web serves it; make test-web
# drives it in a headless browser.
# make format: every C++ file through the repository's .clang-format; make check-format says
# which differ (CI).
# make mutants: MUTANTS (100) single-fault mutants of the code, each built and run against the
# suite, MUTANT_JOBS (3) at a time; prints the share caught and every survivor.
# make test-asan: the suite again, built by clang with AddressSanitizer and UBSan; make fuzz: the
# fuzz targets of fuzz/ in that build, each run FUZZ_SECONDS. WERROR=ON: warnings are errors (CI).
BUILD    ?= build
ASAN     ?= build-asan
JOBS     ?= $(shell nproc)
WERROR   ?= OFF
FUZZ_SECONDS ?= 30
MUTANTS  ?= 100
MUTANT_JOBS ?= 3
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            hershey-fonts-data console-data xvfb xauth libx11-dev libxtst-dev strace \
            desktop-file-utils man-db e2fsprogs shared-mime-info xdg-utils libfile-mimeinfo-perl
CLANG_PACKAGES := clang libclang-rt-14-dev
STAGES   := etapas
PREFIX   ?= /usr/local
WEB      ?= build-web
PORT     ?= 8080
WEB_PACKAGES := emscripten chromium gzip
# Debian's emscripten runs its JavaScript tools on the node found on PATH, which finds
# Debian's JavaScript modules only through NODE_PATH.
WEB_ENV  := NODE_PATH=/usr/share/nodejs

# Tests are picked by their ctest labels (tests/CMakeLists.txt), never by their names. The leak
# check is on for every test but these: the real-window ones (window), where SDL loads the
# sound and display drivers and unloads them again, so what they keep cannot even be named by
# then; and the save traced by strace (traced), since the leak check cannot run under a tracer.
SANITIZER_ENV  := UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1
NO_LEAK_ENV    := UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=0
NO_LEAK_LABELS := '^(window|traced)$$'
# A test that weighs the program's own processor time against the clock (timed) is left to the
# plain build: what the sanitizers cost is not the program's.
TIMED_LABEL    := '^timed$$'

.PHONY: all deps configure build program run docs test install uninstall clean asan test-asan fuzz \
        web-deps web serve-web test-web format check-format mutants

all: build

deps:
	@sh scripts/install-packages.sh $(PACKAGES)

# The prefix is given at install time only, so installing elsewhere never configures or
# rebuilds the tree that make run and make test use.
configure: deps
	cmake -S . -B $(BUILD) -DQUORREL_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# What runs and what is installed: the editor, its tools, its pictures and desktop icons. No
# test or benchmark.
PROGRAM_TARGETS := quoredit etapa iconos pictures etapas_de_muestra plantilla iconos_escritorio

program: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)

# The editor takes the pictures that etapas/ lacks from the build's template folder.
run: program
	@mkdir -p $(STAGES)
	QUORREL_C=$(STAGES) $(BUILD)/editor/quoredit

# The README's pictures: the build makes them (a headless shot of the editor, the tools'
# pictures); the copies in docs/ are what the README shows.
docs: configure
	cmake --build $(BUILD) -j $(JOBS) --target retratos
	cp -r $(BUILD)/docs/. docs/

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitizer build: clang with ASan and UBSan, in a folder of its own, with the fuzz targets.
asan: deps
	@sh scripts/install-packages.sh $(CLANG_PACKAGES)
	cmake -S . -B $(ASAN) -DCMAKE_CXX_COMPILER=clang++ -DQUORREL_SANITIZE=ON -DQUORREL_FUZZ=ON \
	      -DQUORREL_WERROR=$(WERROR)
	cmake --build $(ASAN) -j $(JOBS)

test-asan: asan
	cd $(ASAN) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -LE $(NO_LEAK_LABELS)
	cd $(ASAN) && $(NO_LEAK_ENV) ctest --output-on-failure -j $(JOBS) -L $(NO_LEAK_LABELS) \
	      -LE $(TIMED_LABEL)

fuzz: asan
	$(SANITIZER_ENV) sh scripts/fuzz.sh $(ASAN)/fuzz $(FUZZ_SECONDS)

# Mutation testing, a tool to look at and no gate: each copy of the tree builds with 2 jobs and
# through ccache, so putting a file back after its mutant costs little.
mutants: deps
	@sh scripts/install-packages.sh ccache python3
	python3 scripts/mutants.py --sample $(MUTANTS) --jobs $(MUTANT_JOBS) --build-jobs 2

# The list of what was installed (the files, then the folders the install made) is kept apart,
# so `make uninstall` removes exactly that.
install: program
	cmake --install $(BUILD) --prefix $(PREFIX)
	{ cat $(BUILD)/install_manifest.txt; echo; cat $(BUILD)/carpetas_nuevas.txt; } \
	  >$(BUILD)/instalado.txt

uninstall:
	sh scripts/uninstall.sh $(BUILD)/instalado.txt

# The page needs from the native build the stroke table and the template folder: the pictures
# and the sample stages, which the editor itself, headless, paints.
web-deps: deps
	@sh scripts/install-packages.sh $(WEB_PACKAGES)

web: web-deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target quoredit plantilla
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

# Every C++ source and header git knows of, in the one style of .clang-format.
FORMAT_FILES = git ls-files -z '*.cpp' '*.h'

format:
	@sh scripts/install-packages.sh clang-format
	$(FORMAT_FILES) | xargs -0 clang-format -i

check-format:
	@sh scripts/install-packages.sh clang-format
	$(FORMAT_FILES) | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN) $(WEB)
