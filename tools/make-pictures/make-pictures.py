#!/usr/bin/env python3
"""Writes the picture library's art files into assets/art/pictures/ and prints each
picture's palette, in palette order, for the catalogue. Python 3 standard library only.

usage: tools/make-pictures/make-pictures.py [--out DIR] [--palettes] [NAME ...]"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(here, '..', '..', 'assets', 'art',
                                                      'pictures'))
    parser.add_argument('--palettes', action='store_true', help='print the palettes')
    parser.add_argument('names', nargs='*')
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for make in pictures.ALL:
        pic = make()
        if args.names and pic.name not in args.names:
            continue
        path = os.path.join(args.out, pic.name + '.svg')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(pic.svg())
        print('%-16s %2d regions  %dx%d' % (pic.name, len(pic.regions), pic.width, pic.height))
        if args.palettes:
            print(pic.palette_xml())


if __name__ == '__main__':
    main()
