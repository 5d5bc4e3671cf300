#!/usr/bin/env bash
# Brings the Russian translation in line with the sources: new texts are added
# as unfinished, texts no longer used are dropped. Translate the new ones in
# resources/translations/QtLanguage_ru.ts (Qt Linguist or any editor); the
# gui-TranslationTest case lists every text still missing.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
exec lupdate -locations none -no-obsolete dlmslib sources -ts resources/translations/QtLanguage_ru.ts
