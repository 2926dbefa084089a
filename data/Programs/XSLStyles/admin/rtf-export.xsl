<?xml version="1.0" encoding="utf-8"?>
<!--
  RTF export of the console's reports: the results table or the testing protocol as a print document.
  The exporter chooses the page (the table landscape, the protocol portrait); the protocol's texts all
  carry their own fonts, since the exporter's base font is tiny for it.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xpd="xpd"
                exclude-result-prefixes="xpd">
  <xsl:include href="report-common.xsl"/>
  <xsl:output method="xml" encoding="utf-8" indent="no"/>

  <!-- Results table -->

  <xsl:template match="/result-list | /results-list">
    <xpd:body>
      <xpd:par align="center">
        <xpd:font name="{$title_font_name}" size="{$title_font_size}" style="{$title_font_xpd_style}">
          <xsl:value-of select="$restitle"/>
        </xpd:font>
      </xpd:par>
      <xpd:table width="100%" border="1" cellpadding="2">
        <xpd:table-row bgcolor="silver" align="center" valign="middle">
          <xsl:call-template name="result-cells"/>
        </xpd:table-row>
        <xsl:apply-templates select="result"/>
      </xpd:table>
    </xpd:body>
  </xsl:template>

  <xsl:template match="result">
    <xpd:table-row><xsl:call-template name="result-cells"><xsl:with-param name="result" select="."/></xsl:call-template></xpd:table-row>
  </xsl:template>

  <xsl:template name="result-cell">
    <xsl:param name="key"/>
    <xsl:param name="caption"/>
    <xsl:param name="result"/>
    <xpd:table-cell>
      <xsl:choose>
        <xsl:when test="$result">
          <xpd:font name="{$tabtext_font_name}" size="{$tabtext_font_size}" style="{$tabtext_font_xpd_style}">
            <xsl:call-template name="result-field">
              <xsl:with-param name="key" select="$key"/>
              <xsl:with-param name="result" select="$result"/>
            </xsl:call-template>
          </xpd:font>
        </xsl:when>
        <xsl:otherwise>
          <xpd:font name="{$tabhead_font_name}" size="{$tabhead_font_size}" style="{$tabhead_font_xpd_style}">
            <xsl:value-of select="$caption"/>
          </xpd:font>
        </xsl:otherwise>
      </xsl:choose>
    </xpd:table-cell>
  </xsl:template>

  <!-- Testing protocol -->

  <xsl:template match="/test-report">
    <xpd:body>
      <xpd:font name="{$rp_base_font_name}" size="{$rp_base_font_size}" style="{$rp_base_font_xpd_style}">
        <xpd:par align="center">
          <xpd:font name="{$rp_title_font_name}" size="{$rp_title_font_size}" style="{$rp_title_font_xpd_style}">
            <xsl:value-of select="$reptitle"/>
          </xpd:font>
        </xpd:par>
        <xsl:call-template name="info-par"/>
        <xsl:apply-templates select="section-out | question-out"/>
      </xpd:font>
    </xpd:body>
  </xsl:template>

  <xsl:template name="info-par">
    <xpd:par>
      <xpd:font name="{$rp_info_font_name}" size="{$rp_info_font_size}" style="{$rp_info_font_xpd_style}">
        <xsl:apply-templates select="." mode="info-lines"/>
      </xpd:font>
    </xpd:par>
  </xsl:template>

  <xsl:template name="info-line">
    <xsl:param name="caption"/>
    <xsl:param name="text"/>
    <xsl:value-of select="concat($caption, ': ', $text)"/>
    <xpd:line-break/>
  </xsl:template>

  <xsl:template match="section-out">
    <xpd:par/>
    <xpd:par>
      <xpd:font name="{$rp_parttitle_font_name}" size="{$rp_parttitle_font_size}" style="{$rp_parttitle_font_xpd_style}">
        <xsl:apply-templates select="." mode="title"/>
      </xpd:font>
    </xpd:par>
    <xsl:call-template name="info-par"/>
    <xsl:apply-templates select="question-out"/>
  </xsl:template>

  <xsl:template match="question-out">
    <xpd:par>
      <xpd:font name="{$rp_questtitle_font_name}" size="{$rp_questtitle_font_size}" style="{$rp_questtitle_font_xpd_style}">
        <xsl:value-of select="concat('Вопрос ', @number)"/>
        <xsl:apply-templates select="." mode="marker"/>
      </xpd:font>
    </xpd:par>
    <xsl:apply-templates select="custom-out | free-out"/>
  </xsl:template>

  <xsl:template match="custom-out">
    <xsl:apply-templates select="q-text | answ-box"/>
  </xsl:template>

  <xsl:template match="q-text | free-out">
    <xpd:par><xsl:apply-templates mode="xpd"/></xpd:par>
  </xsl:template>

  <xsl:template match="answ-box">
    <xpd:table width="100%" border="1" cellpadding="2">
      <xpd:table-row bgcolor="silver">
        <xpd:table-cell>Ответ</xpd:table-cell>
        <xsl:if test="$rep-user-answer = '1'">
          <xpd:table-cell><xsl:call-template name="usansw-title"/></xpd:table-cell>
        </xsl:if>
        <xsl:if test="$rep-right-answer = '1'">
          <xpd:table-cell><xsl:call-template name="right-title"/></xpd:table-cell>
        </xsl:if>
      </xpd:table-row>
      <xsl:apply-templates select="item"/>
    </xpd:table>
  </xsl:template>

  <xsl:template name="usansw-title">
    <xpd:font name="{$rp_usanswtitle_font_name}" size="{$rp_usanswtitle_font_size}" style="{$rp_usanswtitle_font_xpd_style}">Ответ пользователя</xpd:font>
  </xsl:template>

  <xsl:template name="right-title">
    <xpd:font name="{$rp_righttitle_font_name}" size="{$rp_righttitle_font_size}" style="{$rp_righttitle_font_xpd_style}">Правильный ответ</xpd:font>
  </xsl:template>

  <xsl:template match="item">
    <xpd:table-row>
      <xpd:table-cell>
        <xsl:apply-templates select="answ-text/node()" mode="xpd"/>
        <xsl:if test="not(answ-text)"><xsl:value-of select="concat('Вариант ', answ-output/@number)"/></xsl:if>
      </xpd:table-cell>
      <xsl:if test="$rep-user-answer = '1'">
        <xpd:table-cell>
          <xpd:font name="{$rp_usansw_font_name}" size="{$rp_usansw_font_size}" style="{$rp_usansw_font_xpd_style}">
            <xsl:apply-templates select="answ-output" mode="given"/>
          </xpd:font>
        </xpd:table-cell>
      </xsl:if>
      <xsl:if test="$rep-right-answer = '1'">
        <xpd:table-cell>
          <xpd:font name="{$rp_right_font_name}" size="{$rp_right_font_size}" style="{$rp_right_font_xpd_style}">
            <xsl:apply-templates select="answ-output" mode="right"/>
          </xpd:font>
        </xpd:table-cell>
      </xsl:if>
    </xpd:table-row>
  </xsl:template>

  <!-- The author's HTML in print-document terms; what has no counterpart keeps only its content. -->
  <xsl:template match="*" mode="xpd">
    <xsl:apply-templates mode="xpd"/>
  </xsl:template>

  <xsl:template match="script | style | iframe | object | embed" mode="xpd"/>

  <xsl:template match="p | div | h1 | h2 | h3 | h4 | h5 | h6 | blockquote | center | pre" mode="xpd">
    <xpd:par>
      <xsl:variable name="style" select="translate(@style, ' ', '')"/>
      <xsl:choose>
        <xsl:when test="self::center or @align = 'center' or contains($style, 'text-align:center')">
          <xsl:attribute name="align">center</xsl:attribute>
        </xsl:when>
        <xsl:when test="@align = 'right' or contains($style, 'text-align:right')">
          <xsl:attribute name="align">right</xsl:attribute>
        </xsl:when>
      </xsl:choose>
      <xsl:apply-templates mode="xpd"/>
    </xpd:par>
  </xsl:template>

  <xsl:template match="li" mode="xpd">
    <xpd:par><xsl:text>• </xsl:text><xsl:apply-templates mode="xpd"/></xpd:par>
  </xsl:template>

  <xsl:template match="br" mode="xpd"><xpd:line-break/></xsl:template>

  <xsl:template match="b | strong" mode="xpd"><xpd:font style="b"><xsl:apply-templates mode="xpd"/></xpd:font></xsl:template>
  <xsl:template match="i | em" mode="xpd"><xpd:font style="i"><xsl:apply-templates mode="xpd"/></xpd:font></xsl:template>
  <xsl:template match="u" mode="xpd"><xpd:font style="u"><xsl:apply-templates mode="xpd"/></xpd:font></xsl:template>
  <xsl:template match="sub" mode="xpd"><xpd:sub><xsl:apply-templates mode="xpd"/></xpd:sub></xsl:template>
  <xsl:template match="sup" mode="xpd"><xpd:sup><xsl:apply-templates mode="xpd"/></xpd:sup></xsl:template>

  <xsl:template match="font" mode="xpd">
    <xpd:font>
      <xsl:if test="@face"><xsl:attribute name="name"><xsl:value-of select="@face"/></xsl:attribute></xsl:if>
      <xsl:if test="@color"><xsl:attribute name="color"><xsl:value-of select="@color"/></xsl:attribute></xsl:if>
      <xsl:apply-templates mode="xpd"/>
    </xpd:font>
  </xsl:template>

  <xsl:template match="img" mode="xpd">
    <xpd:image src="{@src}">
      <xsl:copy-of select="@width | @height | @align"/>
    </xpd:image>
  </xsl:template>

  <xsl:template match="table" mode="xpd">
    <xpd:table border="1" cellpadding="2">
      <xsl:copy-of select="@width"/>
      <xsl:apply-templates select="tr | thead/tr | tbody/tr | tfoot/tr" mode="xpd"/>
    </xpd:table>
  </xsl:template>

  <xsl:template match="tr" mode="xpd">
    <xpd:table-row><xsl:apply-templates select="td | th" mode="xpd"/></xpd:table-row>
  </xsl:template>

  <xsl:template match="td | th" mode="xpd">
    <xpd:table-cell>
      <xsl:copy-of select="@colspan | @rowspan | @align | @valign | @width"/>
      <xsl:apply-templates mode="xpd"/>
    </xpd:table-cell>
  </xsl:template>

  <!-- An answer standing inside the question's text. -->
  <xsl:template match="answ-output" mode="xpd">
    <xsl:if test="$rep-user-answer = '1'">
      <xpd:font name="{$rp_usansw_font_name}" size="{$rp_usansw_font_size}" style="{$rp_usansw_font_xpd_style}">
        <xsl:text>[</xsl:text>
        <xsl:apply-templates select="." mode="given"/>
        <xsl:if test="(@type = 'single' or @type = 'check') and normalize-space(.) != '1'">не выбран</xsl:if>
        <xsl:text>]</xsl:text>
      </xpd:font>
    </xsl:if>
    <xsl:if test="$rep-right-answer = '1' and @right and not((@type = 'single' or @type = 'check') and @right != '1')">
      <xpd:font name="{$rp_right_font_name}" size="{$rp_right_font_size}" style="{$rp_right_font_xpd_style}">
        <xsl:text> (</xsl:text>
        <xsl:apply-templates select="." mode="right"/>
        <xsl:text>)</xsl:text>
      </xpd:font>
    </xsl:if>
  </xsl:template>

</xsl:stylesheet>
