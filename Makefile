# Drives CMake; the two commands a fresh machine needs are `make run` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
PLAYTHROUGH_JOBS ?= $(shell nproc)
PLAYTEST_JOBS ?= $(shell nproc)
PACKAGES   := $(shell grep -v '^\#' deps/debian-packages.txt)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
, := ,

PREFIX     ?= /usr/local

.PHONY: deps configure build data run install package package-check test test-slow playthrough playtest shots window-level sanitize tsan fuzz bench-build bench bench-counters format-check po-update man-po-update language-shots clean

deps:
	@missing=$$(dpkg-query -W -f='$${Package} $${Status}\n' $(PACKAGES) 2>/dev/null \
	    | awk '$$NF == "installed" {print $$1}' | sort > .deps-ok; \
	    for p in $(PACKAGES); do grep -qx "$$p" .deps-ok || echo $$p; done); rm -f .deps-ok; \
	if [ -n "$$missing" ]; then \
	    echo "installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# Ninja keeps every job busy across the libraries' borders (a target's objects do not wait for the
# libraries below it to link). A build folder keeps the generator it was configured with.
# (Asked when configuring: `make deps` may only just have installed it.)
GENERATOR   = $$(command -v ninja >/dev/null && echo -G Ninja)
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

# The build's own progress only: no directory lines from nested makes.
QUIET_MAKE  = $(if $(wildcard $(BUILD)/Makefile),-- --no-print-directory)
build: configure
	@cmake --build $(BUILD) -j $(JOBS) $(QUIET_MAKE)

# The sample data: written afresh into run/app/native/data/ (the save folder run/data/ is kept).
DATA_DIR   := run/app/native/data
WRITE_DATA := rm -rf $(DATA_DIR) && $(BUILD)/bin/quendrax-data run && touch $(DATA_DIR)
data: build
	@$(WRITE_DATA)

# One build, then the data only when it is missing or older than the builder, then the game.
run: build
	@if [ ! -d $(DATA_DIR) ] || [ $(BUILD)/bin/quendrax-data -nt $(DATA_DIR) ]; then $(WRITE_DATA); fi
	@mkdir -p run/data
	@cd run && ../$(BUILD)/bin/quendrax

# The installed game (DESTDIR works as usual) and its Debian package (in the build folder).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Reproducible: every file of the packages dated at the changelog's last entry unless
# SOURCE_DATE_EPOCH says otherwise; packed under umask 022 (CPack's staging folders take the umask),
# as dpkg-buildpackage packs.
SOURCE_DATE_EPOCH ?= $(shell dpkg-parsechangelog -l program/package/changelog -S Timestamp 2>/dev/null)
# Only what the packages hold is built: the program (with its catalogues) and the staged files.
PACKAGED   := quendrax quendrax-staged
package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PACKAGED) $(QUIET_MAKE)
	cd $(BUILD) && umask 022 && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cpack -G DEB

# The packages made twice and compared byte for byte, then lintian on them (Debian's lintian).
package-check: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PACKAGED) $(QUIET_MAKE)
	@SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) sh tools/package-check.sh $(BUILD)

# Headless: tests never open a window or a sound device of their own accord. Tests run side by
# side, so Mesa's software rasteriser gets two threads each rather than one a core.
TEST_ENV   := QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null LP_NUM_THREADS=2
test: build
	cd $(BUILD) && $(TEST_ENV) ctest -j $(JOBS) --output-on-failure --timeout 900 -LE slow

test-slow: build
	cd $(BUILD) && $(TEST_ENV) TEXTFIT_JOBS=$(JOBS) ctest -j $(JOBS) --output-on-failure --timeout 1800 -L slow

# The shipped game played through by the scripted player, PLAYTHROUGH_JOBS games at a time
# (default: one a core): one line a level and a total; it fails unless every level is won.
# It is also part of test-slow.
playthrough: build
	cd $(BUILD) && $(TEST_ENV) PLAYTHROUGH_JOBS=$(PLAYTHROUGH_JOBS) ctest -V --timeout 14400 -L slow -R '^PlaythroughSlow\.'

# The shipped game played by the casual player, PLAYTEST_SEEDS (nine) seeds a level, PLAYTEST_JOBS games at a time
# (PLAYTEST_RUNS=A-B keeps some): one line a level, also written to build/playtest.txt; it fails
# on a level that misses its targets. It is also part of test-slow.
playtest: build
	cd $(BUILD) && $(TEST_ENV) PLAYTEST_JOBS=$(PLAYTEST_JOBS) PLAYTEST_OUT=$(CURDIR)/$(BUILD)/playtest.txt \
	    ctest -V --timeout 28800 -L slow -R '^PlaytestSlow\.'

# Pictures of the shipped game played headless (each location's first level and host, the main
# menu, the world map, the shop, a boss, a tally) on one reduced sheet, the one the README shows.
SHOTS_OUT  ?= docs/pictures.jpg
# Beside it the keyboard player's focus frames (KEYS_OUT), the README's keys picture.
SCREENSHOTS_OUT ?= program/desktop/screenshots
KEYS_OUT ?= docs/keys.jpg
shots: build
	@$(TEST_ENV) SCREENSHOTS_OUT=$(SCREENSHOTS_OUT) KEYS_OUT=$(KEYS_OUT) sh tools/shots.sh $(BUILD) $(SHOTS_OUT)

# The main menu, the shop, a level's host and a tally in each of the nine languages, on one sheet.
LANGUAGE_SHOTS_OUT ?= docs/languages.jpg
language-shots: build
	@$(TEST_ENV) sh tools/language-shots.sh $(BUILD) $(LANGUAGE_SHOTS_OUT)

# A new player's first level in a desktop window (Xvfb, SDL's X11 driver), reached from the main
# menu by taps, played by the casual player under WINDOW_SEED: its minutes, and its pictures
# mid-level and at the tally in WINDOW_OUT.
WINDOW_OUT  ?= $(BUILD)/window-level
WINDOW_SEED ?= 1
window-level: build
	@sh tools/window-level.sh $(BUILD) $(WINDOW_OUT) $(WINDOW_SEED)

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer, or ThreadSanitizer: only the
# programs the tests run are built (no benchmarks), and the long runs (label slow) stay out unless
# SANITIZE_SELECT says otherwise (SANITIZE_SELECT="-L slow" runs them alone). Each run closes
# with its wall time, build and tests apart.
# Mesa's driver stays loaded: eglTerminate unloads it, and the blocks its statics held would
# then be reported as leaks that no suppression can name (their frames are gone with it), and
# the thread checker stops at a library it was told to ignore going away.
MESA_DRI   := $(firstword $(wildcard /usr/lib/*/dri/swrast_dri.so))
SANITIZE_SELECT ?= -LE slow
# A whole-game run's hang guard (900 s) doubles to the 1800 s a test these runs allow.
SANITIZE_CTEST = ctest -j $(JOBS) --output-on-failure --timeout 1800 $(SANITIZE_SELECT) $(CTEST_ARGS)
# They build at -O1 with line tables only: reports keep their files and lines, and the build,
# most of such a run, is spared the optimiser's second level and full debug information.
SANITIZE_FLAGS := -O1 -g1
define sanitizer_run
	@start=$$(date +%s); \
	if [ ! -f $(1)/CMakeCache.txt ]; then gen="$(GENERATOR)"; fi; \
	cmake -S . -B $(1) $$gen -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="$(SANITIZE_FLAGS)" \
	    -DCMAKE_C_FLAGS_SANITIZE="$(SANITIZE_FLAGS)" -DQUENDRAX_SANITIZE=$(2) >/dev/null && \
	cmake --build $(1) -j $(JOBS) --target test-programs || exit 1; \
	built=$$(date +%s); \
	(cd $(1) && $(3) $(SANITIZE_CTEST)); status=$$?; \
	end=$$(date +%s); \
	echo "$(1): build $$((built - start)) s, tests $$((end - built)) s, wall $$((end - start)) s"; \
	exit $$status
endef

sanitize: deps
	$(call sanitizer_run,build-asan,address$(,)undefined,\
	    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 $(TEST_ENV) QUENDRAX_TIMEOUT_SCALE=2 \
	    ASAN_OPTIONS=verify_asan_link_order=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	    LD_PRELOAD=$(MESA_DRI))

tsan: deps
	$(call sanitizer_run,build-tsan,thread,\
	    $(TEST_ENV) QUENDRAX_TIMEOUT_SCALE=2 TSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/tsan.supp \
	    LD_PRELOAD=$(MESA_DRI))

# Every fuzz target under libFuzzer (clang, with the address and undefined-behaviour sanitizers)
# for FUZZ_SECONDS each, FUZZ_JOBS at a time; `make test` replays their seeds and the findings.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_CXX_COMPILER=clang++ -DQUENDRAX_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz-targets
	QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null ASAN_OPTIONS=detect_leaks=1 \
	    fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The benchmarks are left out of the default build: built here.
bench-build: build
	@cmake --build $(BUILD) -j $(JOBS) --target quendrax-bench $(QUIET_MAKE)

bench: bench-build
	@$(BUILD)/bin/quendrax-bench $(BENCH_ARGS)

# Each benchmark alone against the whole run: the counters that count things must agree.
bench-counters: bench-build
	@sh bench/same-counters.sh $(BUILD)/bin/quendrax-bench

# The translators' template from the English table, merged into every po/<lang>.po (kept
# translations, changed English marked fuzzy, new ids empty), with each language's counts.
# The glyph tables of Chinese, Japanese and Korean follow (framework/GlyphTables.cpp), from the
# merged files: the builder is built again to take them in.
po-update: build
	@$(BUILD)/bin/quendrax-data --update-po po
	@cmake --build $(BUILD) -j $(JOBS) --target quendrax-data $(QUIET_MAKE)
	@$(BUILD)/bin/quendrax-data --glyph-tables framework/GlyphTables.cpp
	@cmake --build $(BUILD) -j $(JOBS) $(QUIET_MAKE)
	@$(MAKE) --no-print-directory man-po-update

# The manual page's template and its po/man/<lang>.po brought up to the English page in the same
# way (po4a); the build translates the page from them as they are, and fails on a language with a
# text left untranslated.
man-po-update:
	@po4a --no-translations --porefs file --package-name quendrax --copyright-holder "The Quendrax developers" \
	    --msgmerge-opt --no-location po/man/po4a.cfg

# Lists the sources that clang-format would change (.clang-format describes the code's style) and
# fails when there is one; `clang-format --style=file -i FILE` mends a file.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs -P $(JOBS) -I{} sh -c \
	    'clang-format --style=file "{}" | cmp -s "{}" - || echo "{}"' | sort > .format-drift; \
	echo "format-check: $$(wc -l < .format-drift) of $$(git ls-files '*.cpp' '*.h' | wc -l) files drift from .clang-format"; \
	sed 's/^/  /' .format-drift; drift=$$(wc -l < .format-drift); rm -f .format-drift; test "$$drift" -eq 0

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
