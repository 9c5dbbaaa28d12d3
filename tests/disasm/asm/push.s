; Pushed returns: PEA then RTS, a 16-bit constant pushed then RTS, PHK
; and PEA then RTL, and an RTS table (entries minus one read through a
; guarded index and pushed), with PHK / PLB for the data bank.
.p816
.smart
.include "vectors.inc"
.segment "CODE"
reset:
    sei
    clc
    xce
    rep #$30
    pea target1-1
    rts
target1:
    lda #target2-1
    pha
    rts
target2:
    sep #$20
    phk
    pea target3-1
    rtl
target3:
    phk
    plb
    lda $10
    cmp #2
    bcs target3
    asl a
    tax
    rep #$20
    lda actions,x
    pha
    sep #$20
    rts
actions:
    .addr actionA-1, actionB-1
actionA:
    lda #$01
    sta $20
    bra actionA
actionB:
    lda #$02
    sta $21
    bra actionB
vectors 0, 0, 0, 0
