"""The catalogue entries of the generated pictures: written into data/content.xml after its
tag list, in gallery order, so that every picture's palette matches its art file.
Python 3 standard library only."""

from palette import palette_text

MARK = '<!-- The pictures, newest first: written by tools/make-pictures, edit the generator. -->'


def entry(pic):
    m = pic.meta
    tags = ['all'] + m['tags']
    release = m.get('release')
    if release == 'coming_next':
        tags.append('coming_next')
        shown = 'visible="true"'
    elif release is None:
        shown = 'visible="true"'
    else:
        shown = 'visible="%s" isNew="true" showShift="%d"' % ('true' if release == 0 else 'false',
                                                             release)
    lines = ['  <content name="%s" className="Content%s" %s tag="%s">'
             % (pic.name, pic.name, shown, ','.join(tags)), '    <palette>']
    for r in pic.regions:
        attrs = ''
        if r.flash is not None:
            attrs += ' flashColor="0x%06x"' % r.flash
        if r.flash2 is not None:
            attrs += ' flashColor2="0x%06x"' % r.flash2
        if r.filled:
            attrs += ' filled="true"'
        if r.autofill is not None:
            attrs += ' autoFillPercentage="%s"' % r.autofill
        lines.append('      <color%s><![CDATA[%s]]></color>' % (attrs, palette_text(r.color,
                                                                                   r.shades)))
    lines.append('    </palette>')
    lines.append('    <blinksPalette><color><![CDATA[%s]]></color></blinksPalette>'
                 % ', '.join('0x%06x' % c for c in m.get('blinks', [0xffffff])))
    lines.append('    <particle size="%s"/>' % m.get('particle', 6))
    if m.get('flashlight'):
        one, two = m['flashlight']
        lines.append('    <flashlight><color><![CDATA[0x%06x]]></color></flashlight>' % one)
        lines.append('    <flashlight2><color><![CDATA[0x%06x]]></color></flashlight2>' % two)
    lines.append('  </content>')
    return '\n'.join(lines)


def rewrite(path, pictures):
    """Keeps the file up to its tag list and writes the pictures after it."""
    with open(path, encoding='utf-8') as f:
        text = f.read()
    head = text[:text.index('</tags>') + len('</tags>')]
    body = '\n\n'.join(entry(p) for p in pictures)
    out = head + '\n\n  ' + MARK + '\n' + body + '\n</contents>\n'
    with open(path, 'w', encoding='utf-8') as f:
        f.write(out)
