for (wkpitem_v.goTop(); !wkpitem_v.eof(); wkpitem_v.skip()) wkpitem_v.remark = params[0] + params[3];
wkpitem_v.appendBlank(); wkpitem_v.salesno = 'E2'; wkpitem_v.payprice = 7;
