#!/bin/sh
# Renders docs/font-specimen.bmp with the font_specimen tool and converts it to
# docs/font-specimen.png (ImageMagick's convert).  Run from the repository top
# after building: cmake --build --preset default
set -e
build/default/font_specimen docs/font-specimen.bmp
convert docs/font-specimen.bmp -strip -define png:exclude-chunks=date,time docs/font-specimen.png
