#!/usr/bin/env python3
"""Writes the picture library's art files into assets/art/pictures/ and their entries into the
catalogue assets/data/content.xml (after its tag list, which is kept as it is).
Python 3 standard library only.

usage: tools/make-pictures/make-pictures.py [--out DIR] [--catalogue FILE] [--palettes] [NAME ...]"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue  # noqa: E402
import pictures  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(here, '..', '..', 'assets', 'art',
                                                      'pictures'))
    parser.add_argument('--catalogue', default=os.path.join(here, '..', '..', 'assets', 'data',
                                                            'content.xml'))
    parser.add_argument('--palettes', action='store_true', help='print the palettes')
    parser.add_argument('names', nargs='*')
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    made = [make() for make in pictures.ALL]
    names = [p.name for p in made]
    if len(set(names)) != len(names):
        raise SystemExit('two pictures share a name')
    if not args.names:
        catalogue.rewrite(args.catalogue, made)
    failed = []
    for pic in made:
        if args.names and pic.name not in args.names:
            continue
        try:
            text = pic.svg()
        except ValueError as e:
            failed.append(str(e))
            continue
        path = os.path.join(args.out, pic.name + '.svg')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        print('%-16s %2d regions  %dx%d' % (pic.name, len(pic.regions), pic.width, pic.height))
        if args.palettes:
            print(pic.palette_xml())
    if failed:
        raise SystemExit('\n'.join(failed))


if __name__ == '__main__':
    main()
