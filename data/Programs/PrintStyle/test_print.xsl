<?xml version="1.0" encoding="utf-8"?>
<!--
  The paper copy of a test: turns the editor's test-out document of mode "print" (one variant per
  run) into a print document. Each variant starts on a new page under the title, the teacher and the
  examinee's lines; questions keep their HTML, answer places become boxes, circles and lines to fill
  in by hand. With answers entered separately, each variant ends with an answer sheet.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xpd="xpd"
                exclude-result-prefixes="xpd">
  <xsl:output method="xml" encoding="utf-8" indent="no"/>

  <xsl:param name="title_font_name" select="'Arial'"/>
  <xsl:param name="title_font_size" select="'16'"/>
  <xsl:param name="title_font_style" select="''"/>
  <xsl:param name="hl_font_name" select="'Arial'"/>
  <xsl:param name="hl_font_size" select="'12'"/>
  <xsl:param name="hl_font_style" select="''"/>
  <xsl:param name="qh_font_name" select="'Arial'"/>
  <xsl:param name="qh_font_size" select="'12'"/>
  <xsl:param name="qh_font_style" select="''"/>
  <xsl:param name="print_title" select="'1'"/>
  <xsl:param name="print_variant" select="'1'"/>
  <xsl:param name="print_teacher" select="'1'"/>
  <xsl:param name="print_user" select="'1'"/>
  <xsl:param name="print_mark" select="'1'"/>
  <xsl:param name="print_sign" select="'1'"/>
  <xsl:param name="answ_enter_mode" select="'1'"/>

  <xsl:variable name="separately" select="string($answ_enter_mode) = '2'"/>
  <xsl:variable name="blank" select="'____________________'"/>

  <xsl:template match="/">
    <xsl:element name="xpd:body">
      <xsl:apply-templates select="test-out/variant"/>
    </xsl:element>
  </xsl:template>

  <!-- One variant: the heading, the questions and, when answers go on a sheet of their own, the sheet. -->
  <xsl:template match="variant">
    <xsl:if test="position() &gt; 1">
      <xsl:element name="xpd:page-break"/>
    </xsl:if>
    <xsl:if test="$print_title = '1' and normalize-space(../title) != ''">
      <xsl:element name="xpd:par">
        <xsl:attribute name="align">center</xsl:attribute>
        <xsl:call-template name="title-font">
          <xsl:with-param name="text" select="../title"/>
        </xsl:call-template>
      </xsl:element>
    </xsl:if>
    <xsl:if test="$print_teacher = '1' and normalize-space(../teacher) != ''">
      <xsl:element name="xpd:par">
        <xsl:attribute name="align">center</xsl:attribute>
        <xsl:text>Преподаватель: </xsl:text>
        <xsl:value-of select="../teacher"/>
      </xsl:element>
    </xsl:if>
    <xsl:if test="$print_variant = '1'">
      <xsl:element name="xpd:par">
        <xsl:attribute name="align">center</xsl:attribute>
        <xsl:call-template name="headline-font">
          <xsl:with-param name="text" select="concat('Вариант ', @number)"/>
        </xsl:call-template>
      </xsl:element>
    </xsl:if>
    <xsl:call-template name="examinee-lines">
      <xsl:with-param name="user" select="$print_user = '1'"/>
      <xsl:with-param name="mark" select="$print_mark = '1'"/>
      <xsl:with-param name="sign" select="$print_sign = '1'"/>
    </xsl:call-template>
    <xsl:element name="xpd:par"/>
    <xsl:apply-templates select="test-body/section-out"/>
    <xsl:if test="$separately">
      <xsl:call-template name="answer-sheet"/>
    </xsl:if>
  </xsl:template>

  <xsl:template name="examinee-lines">
    <xsl:param name="user"/>
    <xsl:param name="mark"/>
    <xsl:param name="sign"/>
    <xsl:if test="$user">
      <xsl:element name="xpd:par">
        <xsl:text>Фамилия, имя: ________________________________________</xsl:text>
      </xsl:element>
    </xsl:if>
    <xsl:if test="$mark or $sign">
      <xsl:element name="xpd:par">
        <xsl:if test="$mark">
          <xsl:text>Оценка: __________</xsl:text>
        </xsl:if>
        <xsl:if test="$mark and $sign">
          <xsl:text>          </xsl:text>
        </xsl:if>
        <xsl:if test="$sign">
          <xsl:text>Подпись преподавателя: __________________</xsl:text>
        </xsl:if>
      </xsl:element>
    </xsl:if>
  </xsl:template>

  <xsl:template name="title-font">
    <xsl:param name="text"/>
    <xsl:element name="xpd:font">
      <xsl:attribute name="name"><xsl:value-of select="$title_font_name"/></xsl:attribute>
      <xsl:attribute name="size"><xsl:value-of select="$title_font_size"/></xsl:attribute>
      <xsl:attribute name="style"><xsl:value-of select="$title_font_style"/></xsl:attribute>
      <xsl:value-of select="$text"/>
    </xsl:element>
  </xsl:template>

  <xsl:template name="headline-font">
    <xsl:param name="text"/>
    <xsl:element name="xpd:font">
      <xsl:attribute name="name"><xsl:value-of select="$hl_font_name"/></xsl:attribute>
      <xsl:attribute name="size"><xsl:value-of select="$hl_font_size"/></xsl:attribute>
      <xsl:attribute name="style"><xsl:value-of select="$hl_font_style"/></xsl:attribute>
      <xsl:value-of select="$text"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="section-out">
    <xsl:if test="section-name">
      <xsl:element name="xpd:par">
        <xsl:call-template name="headline-font">
          <xsl:with-param name="text" select="section-name"/>
        </xsl:call-template>
      </xsl:element>
    </xsl:if>
    <xsl:apply-templates select="question-out"/>
  </xsl:template>

  <xsl:template match="question-out">
    <xsl:element name="xpd:par">
      <xsl:element name="xpd:font">
        <xsl:attribute name="name"><xsl:value-of select="$qh_font_name"/></xsl:attribute>
        <xsl:attribute name="size"><xsl:value-of select="$qh_font_size"/></xsl:attribute>
        <xsl:attribute name="style"><xsl:value-of select="$qh_font_style"/></xsl:attribute>
        <xsl:value-of select="concat('Вопрос ', @number, '.')"/>
      </xsl:element>
    </xsl:element>
    <xsl:apply-templates select="custom-out | free-out"/>
    <xsl:element name="xpd:par"/>
  </xsl:template>

  <xsl:template match="custom-out">
    <xsl:apply-templates select="q-text | answ-box"/>
  </xsl:template>

  <!-- Text and inline markup before the question's first block get a paragraph of their own, so that
       they do not run on from the heading. -->
  <xsl:template match="q-text">
    <xsl:variable name="lead"
      select="node()[not(self::p or self::div or self::h1 or self::h2 or self::h3 or self::h4 or self::h5 or self::h6
                         or self::blockquote or self::pre or self::ul or self::ol or self::li or self::table)]
                    [not(preceding-sibling::*[self::p or self::div or self::h1 or self::h2 or self::h3 or self::h4
                         or self::h5 or self::h6 or self::blockquote or self::pre or self::ul or self::ol or self::li
                         or self::table])]"/>
    <xsl:if test="$lead[self::* or normalize-space()]">
      <xsl:element name="xpd:par">
        <xsl:apply-templates select="$lead" mode="html"/>
      </xsl:element>
    </xsl:if>
    <xsl:apply-templates select="node()[count(. | $lead) != count($lead)]" mode="html"/>
  </xsl:template>

  <xsl:template match="free-out">
    <xsl:element name="xpd:par">
      <xsl:apply-templates mode="html"/>
    </xsl:element>
  </xsl:template>

  <!-- The answers: side by side in one row, or one under another. -->
  <xsl:template match="answ-box">
    <xsl:element name="xpd:table">
      <xsl:attribute name="cellpadding">3</xsl:attribute>
      <xsl:choose>
        <xsl:when test="@layout = 'horizontal'">
          <xsl:element name="xpd:table-row">
            <xsl:attribute name="valign">top</xsl:attribute>
            <xsl:for-each select="item">
              <xsl:element name="xpd:table-cell">
                <xsl:apply-templates select="." mode="item"/>
              </xsl:element>
            </xsl:for-each>
          </xsl:element>
        </xsl:when>
        <xsl:otherwise>
          <xsl:for-each select="item">
            <xsl:element name="xpd:table-row">
              <xsl:element name="xpd:table-cell">
                <xsl:apply-templates select="." mode="item"/>
              </xsl:element>
            </xsl:element>
          </xsl:for-each>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:element>
    <xsl:variable name="choices" select="(item/answ-input[value])[1]/value"/>
    <xsl:if test="$choices">
      <xsl:element name="xpd:par">
        <xsl:element name="xpd:font">
          <xsl:attribute name="style">i</xsl:attribute>
          <xsl:text>Выберите из: </xsl:text>
        </xsl:element>
        <xsl:for-each select="$choices">
          <xsl:if test="position() &gt; 1">
            <xsl:text>; </xsl:text>
          </xsl:if>
          <xsl:value-of select="normalize-space(.)"/>
        </xsl:for-each>
      </xsl:element>
    </xsl:if>
  </xsl:template>

  <xsl:template match="item" mode="item">
    <xsl:for-each select="answ-input | answ-text">
      <xsl:choose>
        <xsl:when test="self::answ-input">
          <xsl:apply-templates select="." mode="html"/>
          <xsl:choose>
            <!-- Side by side, a cell is narrow: the words go under their blank rather than be cut. -->
            <xsl:when test="ancestor::answ-box[@layout = 'horizontal']">
              <xsl:text> </xsl:text>
            </xsl:when>
            <!-- A no-break space: the place to fill and its words stay on one line. -->
            <xsl:otherwise>
              <xsl:text>&#xA0;</xsl:text>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates mode="inline"/>
          <xsl:text> </xsl:text>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <!-- The place of one answer: what the examinee marks or writes on paper. -->
  <xsl:template match="answ-input" mode="html">
    <xsl:choose>
      <xsl:when test="$separately and (@type = 'single' or @type = 'check')">
        <xsl:value-of select="concat(@number, ')')"/>
      </xsl:when>
      <xsl:when test="$separately">
        <xsl:value-of select="concat('(', @number, ')')"/>
      </xsl:when>
      <xsl:when test="@type = 'single'">&#x25CB;</xsl:when>
      <xsl:when test="@type = 'check'">&#x25A1;</xsl:when>
      <xsl:when test="ancestor::answ-box">
        <xsl:value-of select="substring($blank, 1, 12)"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$blank"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A sheet for the answers of one variant: a row per question, room to write in. -->
  <xsl:template name="answer-sheet">
    <xsl:element name="xpd:page-break"/>
    <xsl:element name="xpd:par">
      <xsl:attribute name="align">center</xsl:attribute>
      <xsl:call-template name="headline-font">
        <xsl:with-param name="text" select="concat('Бланк ответов. Вариант ', @number)"/>
      </xsl:call-template>
    </xsl:element>
    <xsl:call-template name="examinee-lines">
      <xsl:with-param name="user" select="true()"/>
      <xsl:with-param name="mark" select="true()"/>
      <xsl:with-param name="sign" select="true()"/>
    </xsl:call-template>
    <xsl:element name="xpd:table">
      <xsl:attribute name="border">1</xsl:attribute>
      <xsl:attribute name="cellpadding">4</xsl:attribute>
      <xsl:attribute name="width">100%</xsl:attribute>
      <xsl:element name="xpd:table-row">
        <xsl:attribute name="align">center</xsl:attribute>
        <xsl:element name="xpd:table-cell">
          <xsl:attribute name="width">15%</xsl:attribute>
          <xsl:text>Вопрос</xsl:text>
        </xsl:element>
        <xsl:element name="xpd:table-cell">Ответ</xsl:element>
      </xsl:element>
      <xsl:for-each select="test-body/section-out/question-out">
        <xsl:element name="xpd:table-row">
          <xsl:element name="xpd:table-cell">
            <xsl:attribute name="align">center</xsl:attribute>
            <xsl:value-of select="@number"/>
          </xsl:element>
          <xsl:element name="xpd:table-cell">
            <xsl:attribute name="height">28</xsl:attribute>
          </xsl:element>
        </xsl:element>
      </xsl:for-each>
    </xsl:element>
  </xsl:template>

  <!-- The HTML of questions and answers. -->
  <xsl:template match="p | div | h1 | h2 | h3 | h4 | h5 | h6 | blockquote | pre" mode="html">
    <xsl:element name="xpd:par">
      <xsl:call-template name="align"/>
      <xsl:apply-templates mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="li" mode="html">
    <xsl:element name="xpd:par">
      <xsl:text>&#x2022; </xsl:text>
      <xsl:apply-templates mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="br" mode="html">
    <xsl:element name="xpd:line-break"/>
  </xsl:template>

  <xsl:template match="b | strong" mode="html">
    <xsl:call-template name="styled">
      <xsl:with-param name="style" select="'b'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="i | em" mode="html">
    <xsl:call-template name="styled">
      <xsl:with-param name="style" select="'i'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="u" mode="html">
    <xsl:call-template name="styled">
      <xsl:with-param name="style" select="'u'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="sub | sup" mode="html">
    <xsl:element name="xpd:{local-name()}">
      <xsl:apply-templates mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="font" mode="html">
    <xsl:element name="xpd:font">
      <xsl:if test="@face">
        <xsl:attribute name="name"><xsl:value-of select="@face"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="@color">
        <xsl:attribute name="color"><xsl:value-of select="@color"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="img" mode="html">
    <xsl:element name="xpd:image">
      <xsl:copy-of select="@src | @width | @height | @align"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="table" mode="html">
    <xsl:element name="xpd:table">
      <xsl:attribute name="border">
        <xsl:choose>
          <xsl:when test="@border"><xsl:value-of select="@border"/></xsl:when>
          <xsl:otherwise>1</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:copy-of select="@cellpadding | @cellspacing | @width | @bgcolor"/>
      <xsl:apply-templates select="tr | thead/tr | tbody/tr | tfoot/tr" mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="tr" mode="html">
    <xsl:element name="xpd:table-row">
      <xsl:copy-of select="@align | @valign | @bgcolor"/>
      <xsl:apply-templates select="td | th" mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="td | th" mode="html">
    <xsl:element name="xpd:table-cell">
      <xsl:copy-of select="@rowspan | @colspan | @align | @valign | @width | @height | @bgcolor"/>
      <xsl:apply-templates mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="*" mode="html">
    <xsl:apply-templates mode="html"/>
  </xsl:template>

  <!-- Answer texts sit in a table cell beside their mark: their paragraphs become lines. -->
  <xsl:template match="p | div" mode="inline">
    <xsl:if test="preceding-sibling::*">
      <xsl:element name="xpd:line-break"/>
    </xsl:if>
    <xsl:apply-templates mode="html"/>
  </xsl:template>

  <xsl:template match="*" mode="inline">
    <xsl:apply-templates select="." mode="html"/>
  </xsl:template>

  <xsl:template name="styled">
    <xsl:param name="style"/>
    <xsl:element name="xpd:font">
      <xsl:attribute name="style"><xsl:value-of select="$style"/></xsl:attribute>
      <xsl:apply-templates mode="html"/>
    </xsl:element>
  </xsl:template>

  <xsl:template name="align">
    <xsl:variable name="style" select="translate(@style, ' ', '')"/>
    <xsl:choose>
      <xsl:when test="@align = 'center' or @align = 'right'">
        <xsl:attribute name="align"><xsl:value-of select="@align"/></xsl:attribute>
      </xsl:when>
      <xsl:when test="contains($style, 'text-align:center')">
        <xsl:attribute name="align">center</xsl:attribute>
      </xsl:when>
      <xsl:when test="contains($style, 'text-align:right')">
        <xsl:attribute name="align">right</xsl:attribute>
      </xsl:when>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
