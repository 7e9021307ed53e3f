#!/bin/sh
# Renders docs/font-sample.bmp with the font_sample tool and converts it to
# docs/font-sample.png (ImageMagick's convert).  Run from the repository top
# after building: cmake --build --preset default
set -e
build/default/font_sample docs/font-sample.bmp
convert docs/font-sample.bmp -strip -define png:exclude-chunks=date,time docs/font-sample.png
